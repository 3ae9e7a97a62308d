/*
 * Wraps a memfd and its shared mapping in one move-only object. create makes, sizes, seals and
 * maps a new file, while attach checks an inherited descriptor before mapping it. Both end in map,
 * whose ownsFd argument decides whether release later closes the descriptor. A null data_ and an
 * fd_ of -1 mark an object with nothing to release.
 */
#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace qn {

namespace {

std::optional<SharedMemory> fail(std::string& error, std::string_view doing,
                                 std::string_view what) {
    error = std::string(doing) + " " + std::string(what) + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace

// Taking the pointer and descriptor leaves the source with nothing to release; its leftover size_
// and ownsFd_ then have no effect.
SharedMemory::SharedMemory(SharedMemory&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      data_(std::exchange(o.data_, nullptr)),
      size_(o.size_),
      ownsFd_(o.ownsFd_) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& o) noexcept {
    if (this != &o) {
        release();
        fd_ = std::exchange(o.fd_, -1);
        data_ = std::exchange(o.data_, nullptr);
        size_ = o.size_;
        ownsFd_ = o.ownsFd_;
    }
    return *this;
}

SharedMemory::~SharedMemory() {
    release();
}

std::optional<SharedMemory> SharedMemory::create(std::size_t size, std::string_view what,
                                                 std::string& error) {
    int fd = memfd_create("quillnest-handoff", MFD_ALLOW_SEALING);
    if (fd < 0) return fail(error, "cannot create", what);
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        // close may change errno, which fail still has to report.
        int e = errno;
        close(fd);
        errno = e;
        return fail(error, "cannot size", what);
    }
    // Sealing must follow ftruncate, since F_SEAL_GROW would refuse the resize; F_SEAL_SEAL bars
    // further seals.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    auto mapped = map(fd, size, true, what, error);
    if (!mapped) close(fd);
    return mapped;
}

std::optional<SharedMemory> SharedMemory::attach(std::string_view descriptorText, std::size_t size,
                                                 std::string_view what, std::string& error) {
    // An error still empty on return tells the caller that the descriptor was refused, not that
    // mapping failed.
    error.clear();
    int fd = -1;
    auto [end, ec] =
        std::from_chars(descriptorText.data(), descriptorText.data() + descriptorText.size(), fd);
    // from_chars stops at the first character that is no digit, so for "7x" end falls short and
    // the text is refused.
    if (ec != std::errc{} || end != descriptorText.data() + descriptorText.size() || fd < 3)
        return std::nullopt;
    struct stat st {};
    int flags = fcntl(fd, F_GETFL);
    // A file shorter than size could still be mapped, but touching pages past its end would fault.
    if (flags < 0 || (flags & O_ACCMODE) != O_RDWR || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != static_cast<off_t>(size))
        return std::nullopt;
    auto mapped = map(fd, size, false, what, error);
    if (!mapped) return mapped;
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    return mapped;
}

std::optional<SharedMemory> SharedMemory::map(int fd, std::size_t size, bool ownsFd,
                                              std::string_view what, std::string& error) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return fail(error, "cannot map", what);
    return SharedMemory(fd, static_cast<std::uint8_t*>(p), size, ownsFd);
}

void SharedMemory::release() {
    if (data_) munmap(data_, size_);
    if (ownsFd_ && fd_ >= 0) close(fd_);
    data_ = nullptr;
    fd_ = -1;
}

}  // namespace qn
