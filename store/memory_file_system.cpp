/*
 * Keeps files as byte vectors in memory and reports failures through -1 and errno, as the system
 * calls do. A path and the descriptors opened on it share one buffer, so a write through one
 * descriptor shows at once through the others. Descriptor calls first look up their handle, which
 * exists from open until close.
 */
#include "store/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qn {

int MemoryFileSystem::open(const std::string& path, OpenMode mode) {
    auto it = files_.find(path);
    if (mode == OpenMode::CREATE_EXCLUSIVE) {
        if (it != files_.end()) {
            errno = EEXIST;
            return -1;
        }
        it = files_.emplace(path, std::make_shared<Bytes>()).first;
    } else if (it == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    // Numbers are not reused here, so a closed descriptor gives EBADF instead of reaching a later
    // file.
    int fd = nextFd_++;
    open_[fd] = Handle{it->second, mode == OpenMode::APPEND, mode == OpenMode::READ_ONLY};
    return fd;
}

MemoryFileSystem::Handle* MemoryFileSystem::handle(int fd) {
    auto it = open_.find(fd);
    if (it == open_.end()) {
        errno = EBADF;
        return nullptr;
    }
    return &it->second;
}

int MemoryFileSystem::close(int fd) {
    if (!handle(fd)) return -1;
    open_.erase(fd);
    return 0;
}

ssize_t MemoryFileSystem::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    Handle* h = handle(fd);
    if (!h) return -1;
    if (offset < 0) {
        errno = EINVAL;
        return -1;
    }
    const Bytes& f = *h->file;
    // Besides reporting end of file, this keeps the unsigned subtraction below from wrapping.
    if (static_cast<std::size_t>(offset) >= f.size()) return 0;
    std::size_t n = std::min(count, f.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, f.data() + offset, n);
    return static_cast<ssize_t>(n);
}

ssize_t MemoryFileSystem::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    Handle* h = handle(fd);
    if (!h) return -1;
    if (h->readOnly) {
        errno = EBADF;
        return -1;
    }
    if (offset < 0) {
        errno = EINVAL;
        return -1;
    }
    Bytes& f = *h->file;
    // An append handle ignores the offset, as Linux does for pwrite with O_APPEND.
    std::size_t at = h->append ? f.size() : static_cast<std::size_t>(offset);
    // Writing 2 bytes at offset 10 of a 4-byte file makes it 12 long, with bytes 4 to 9 zero.
    if (f.size() < at + count) f.resize(at + count, 0);
    if (count) std::memcpy(f.data() + at, buffer, count);
    return static_cast<ssize_t>(count);
}

int MemoryFileSystem::ftruncate(int fd, off_t length) {
    Handle* h = handle(fd);
    if (!h) return -1;
    if (h->readOnly) {
        errno = EBADF;
        return -1;
    }
    if (length < 0) {
        errno = EINVAL;
        return -1;
    }
    h->file->resize(static_cast<std::size_t>(length), 0);
    return 0;
}

int MemoryFileSystem::fsync(int fd) {
    return handle(fd) ? 0 : -1;
}

off_t MemoryFileSystem::file_size(int fd) {
    Handle* h = handle(fd);
    return h ? static_cast<off_t>(h->file->size()) : -1;
}

int MemoryFileSystem::unlink(const std::string& path) {
    // Only the path's reference goes; open handles keep the buffer alive, as after a POSIX unlink.
    if (files_.erase(path) == 0) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

void MemoryFileSystem::put(const std::string& path, Bytes bytes) {
    // The path gets a new buffer, so handles opened earlier still see the old bytes.
    files_[path] = std::make_shared<Bytes>(std::move(bytes));
}

bool MemoryFileSystem::exists(const std::string& path) const {
    return files_.count(path) != 0;
}

const MemoryFileSystem::Bytes& MemoryFileSystem::contents(const std::string& path) const {
    // Static, so the reference returned for a missing path stays valid.
    static const Bytes none;
    auto it = files_.find(path);
    return it == files_.end() ? none : *it->second;
}

}  // namespace qn
