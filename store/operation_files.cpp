/*
 * Sends each call by descriptor: a held one is answered from its PendingFile in memory, any other
 * goes to the wrapped FileSystem. An entry lives from hold() until the descriptor is released or
 * closed, so hold() must precede the first write to be collected.
 */
#include "store/operation_files.h"

#include <cerrno>

#include "store/diagnostics.h"
#include "store/file_io.h"

namespace qn {

void OperationFiles::hold(int fd) {
    // A second hold keeps the changes already collected instead of starting over.
    if (fd < 0 || held_.count(fd)) return;
    held_.emplace(fd, PendingFile(size_of(disk_, fd, diag::READ_VALUE)));
}

PendingFile* OperationFiles::pending(int fd) {
    auto it = held_.find(fd);
    return it == held_.end() ? nullptr : &it->second;
}

int OperationFiles::close(int fd) {
    // The system reuses descriptor numbers, so an entry left behind would catch another file's
    // calls.
    held_.erase(fd);
    return disk_.close(fd);
}

ssize_t OperationFiles::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    if (PendingFile* p = pending(fd))
        return p->read(disk_, fd, static_cast<std::uint8_t*>(buffer), count, offset);
    return disk_.pread(fd, buffer, count, offset);
}

ssize_t OperationFiles::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    if (PendingFile* p = pending(fd)) {
        p->write(static_cast<const std::uint8_t*>(buffer), count, offset);
        return static_cast<ssize_t>(count);
    }
    return disk_.pwrite(fd, buffer, count, offset);
}

int OperationFiles::ftruncate(int fd, off_t length) {
    if (PendingFile* p = pending(fd)) {
        if (length < 0) {
            errno = EINVAL;
            return -1;
        }
        p->truncate(length);
        return 0;
    }
    return disk_.ftruncate(fd, length);
}

off_t OperationFiles::file_size(int fd) {
    if (PendingFile* p = pending(fd)) return p->length();
    return disk_.file_size(fd);
}

}  // namespace qn
