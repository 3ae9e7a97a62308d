/*
 * Moves byte ranges between a buffer and a file at explicit offsets, so no call depends on a file
 * position or on an earlier call. Interrupted calls are repeated, and other failures become a
 * StoreFatalError carrying the caller's diagnostic and errno.
 */
#include "store/file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "store/store_error.h"

namespace qn {

std::size_t read_at(FileSystem& files, int fd, void* buffer, std::size_t count, off_t offset,
                    const char* diagnostic) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = files.pread(fd, out + done, count - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw StoreFatalError(diagnostic, errno);
        }
        done += static_cast<std::size_t>(n);
        // A regular file reads short only at its end; asking again would cost a call for nothing.
        if (n == 0 || done < count) break;
    }
    // An empty read may come with no buffer at all.
    if (done < count) std::memset(out + done, 0, count - done);
    // With count 8 and 3 bytes left in the file, out[3] to out[7] are zeroed and 3 is returned.
    return done;
}

void write_at(FileSystem& files, int fd, const void* buffer, std::size_t count, off_t offset,
              const char* diagnostic) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = files.pwrite(fd, in + done, count - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw StoreFatalError(diagnostic, errno);
        }
        // A zero return sets no errno, so ENOSPC is given; without this throw the loop would
        // repeat the same write forever.
        if (n == 0) throw StoreFatalError(diagnostic, ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

off_t size_of(FileSystem& files, int fd, const char* diagnostic) {
    off_t n = files.file_size(fd);
    if (n < 0) throw StoreFatalError(diagnostic, errno);
    return n;
}

}  // namespace qn
