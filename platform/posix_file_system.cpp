/*
 * Passes the file calls on to POSIX and turns struct stat into FileStatus. Errors travel as -1 and
 * errno, so where a descriptor or directory stream must be closed after the real work, errno is
 * saved around the close. Only opens are retried after a signal; other calls hand EINTR and short
 * counts to the caller.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace qn {

namespace {

FileStatus status_of(const struct stat& st) {
    FileStatus status;
    status.type = S_ISREG(st.st_mode)   ? FileType::REGULAR
                  : S_ISDIR(st.st_mode) ? FileType::DIRECTORY
                                        : FileType::OTHER;
    // Looks at the mode bits alone: 0444 gives false and 0200 true, whatever this process may do
    // with the file.
    status.writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    status.size = st.st_size;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    return status;
}

}  // namespace

int PosixFileSystem::open(const std::string& path, OpenMode mode) {
    // No file opened here may become the controlling terminal, whatever a user names.
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (mode) {
        case OpenMode::READ_ONLY:
            flags |= O_RDONLY;
            break;
        case OpenMode::READ_WRITE:
            flags |= O_RDWR;
            break;
        case OpenMode::CREATE_EXCLUSIVE:
            // O_EXCL makes the check and the creation one step, so of two processes creating the
            // same name only one succeeds; the other gets EEXIST.
            flags |= O_RDWR | O_CREAT | O_EXCL;
            break;
        case OpenMode::APPEND:
            // Write-only, so a pread on this descriptor fails. On Linux a pwrite to it appends
            // whatever offset it is given.
            flags |= O_WRONLY | O_APPEND;
            break;
        case OpenMode::READ_WRITE_NO_LINK:
            // Only the last part of the path is held to this; links among its folders are still
            // followed.
            flags |= O_RDWR | O_NOFOLLOW;
            break;
        case OpenMode::APPEND_NO_LINK:
            flags |= O_WRONLY | O_APPEND | O_NOFOLLOW;
            break;
    }
    int fd;
    do {
        // The mode matters only when a file is created, and the umask narrows it: 022 leaves 0644.
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int PosixFileSystem::close(int fd) {
    // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could
    // hit one just opened elsewhere.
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

int PosixFileSystem::fdatasync(int fd) {
    return ::fdatasync(fd);
}

int PosixFileSystem::lock_shared(int fd) {
    // flock ties the lock to the open file, not to the process, so two separate opens within one
    // process can conflict too.
    return ::flock(fd, LOCK_SH | LOCK_NB);
}

int PosixFileSystem::lock_exclusive(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

int PosixFileSystem::sync_directory(const std::string& path) {
    int fd;
    do {
        // Reading rights are enough to sync a directory, and O_DIRECTORY makes any other kind of
        // file fail with ENOTDIR.
        fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    const int result = ::fsync(fd);
    // close may overwrite errno, and the caller needs the one fsync set.
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

off_t PosixFileSystem::file_size(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return st.st_size;
}

int PosixFileSystem::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

int PosixFileSystem::stat(const std::string& path, FileStatus& status) {
    struct stat st;
    // `status` is written only on success, so a failed call leaves the caller's value alone.
    if (::stat(path.c_str(), &st) != 0) return -1;
    status = status_of(st);
    return 0;
}

int PosixFileSystem::fstat(int fd, FileStatus& status) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    status = status_of(st);
    return 0;
}

int PosixFileSystem::list_directory(const std::string& path, std::vector<std::string>& names) {
    DIR* dir = ::opendir(path.c_str());  // opened close-on-exec, read-only
    if (!dir) return -1;
    int result = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) result = -1;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The name is copied at once, since the next readdir may overwrite the entry.
        names.emplace_back(entry->d_name);
    }
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return result;
}

}  // namespace qn
