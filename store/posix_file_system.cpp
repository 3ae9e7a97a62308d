/*
 * Passes each call straight to the system and returns its result with errno untouched. Only open()
 * retries after a signal; short or interrupted reads and writes are left to the caller.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/file_system.h"

namespace qn {

int PosixFileSystem::open(const std::string& path, OpenMode mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::READ_ONLY:
            flags |= O_RDONLY;
            break;
        case OpenMode::READ_WRITE:
            flags |= O_RDWR;
            break;
        case OpenMode::CREATE_EXCLUSIVE:
            // O_EXCL makes the open fail if the path already exists.
            flags |= O_RDWR | O_CREAT | O_EXCL;
            break;
        case OpenMode::APPEND:
            flags |= O_WRONLY | O_APPEND;
            break;
    }
    int fd;
    do {
        // The mode matters only when O_CREAT makes the file, and the umask narrows it.
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int PosixFileSystem::close(int fd) {
    // Not retried on EINTR: Linux has already freed the descriptor, and its number may belong to
    // another file.
    return ::close(fd);
}

ssize_t PosixFileSystem::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
}

ssize_t PosixFileSystem::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    return ::pwrite(fd, buffer, count, offset);
}

int PosixFileSystem::ftruncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

int PosixFileSystem::fsync(int fd) {
    return ::fsync(fd);
}

off_t PosixFileSystem::file_size(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return st.st_size;
}

int PosixFileSystem::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

}  // namespace qn
