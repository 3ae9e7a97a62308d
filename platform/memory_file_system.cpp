/*
 * Keeps files as shared byte vectors under their paths and imitates the POSIX results and errno
 * values on them. open() gives a descriptor its own share of the vector, so an unlinked or
 * replaced file lives on until its descriptors are closed. The vector's address is the file's
 * identity: the read-only marks, the lock conflicts and the inode number all go by it. Directories
 * are mostly not stored but inferred from the paths that begin with their name.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace qn {

namespace {

// A directory's path without the '/' that may end it; "" for the current directory.
std::string directory_key(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // "." and "" share one key, and "a/" and "a" another. A lone "/" survives because the loop
    // stops at one character.
    return path == "." ? std::string() : path;
}

// What the paths of the entries of a directory begin with.
std::string entry_prefix(const std::string& directoryKey) {
    // The empty prefix matches every path. Otherwise the added '/' keeps "ab/x" from counting as
    // an entry of "a".
    if (directoryKey.empty() || directoryKey.back() == '/') return directoryKey;
    return directoryKey + '/';
}

bool lies_below(const std::string& key, const std::string& prefix) {
    return key.size() > prefix.size() && key.starts_with(prefix);
}

}  // namespace

// Paths with a common prefix are neighbours in sorted order and begin at lower_bound, so one look
// into each container tells whether anything lies below.
bool MemoryFileSystem::is_directory(const std::string& path) const {
    const std::string key = directory_key(path);
    if (key.empty()) return true;
    if (directories_.count(key)) return true;
    const std::string prefix = entry_prefix(key);
    const auto file = files_.lower_bound(prefix);
    const auto directory = directories_.lower_bound(prefix);
    return (file != files_.end() && lies_below(file->first, prefix)) ||
           (directory != directories_.end() && lies_below(*directory, prefix));
}

int MemoryFileSystem::open(const std::string& path, OpenMode mode) {
    auto it = files_.find(path);
    if (it == files_.end() && is_directory(path)) {
        errno = mode == OpenMode::CREATE_EXCLUSIVE ? EEXIST : EISDIR;
        return -1;
    }
    if (mode == OpenMode::CREATE_EXCLUSIVE) {
        if (it != files_.end()) {
            errno = EEXIST;
            return -1;
        }
        // The empty file is visible under its path at once, before anything is written.
        it = files_.emplace(path, std::make_shared<Bytes>()).first;
    } else if (it == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    // No symbolic links live here, so the NO_LINK modes open as their plain ones.
    if (opens_for_writing(mode) && mode != OpenMode::CREATE_EXCLUSIVE &&
        readOnly_.count(it->second)) {
        errno = EACCES;
        return -1;
    }
    // Numbers are not reused, so a descriptor used after its close gets EBADF and cannot reach
    // another file.
    int fd = nextFd_++;
    open_[fd] = Handle{it->second, opens_for_appending(mode), !opens_for_writing(mode)};
    return fd;
}

// The pointer holds until the descriptor is closed. On null errno is already set, so callers just
// return -1.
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
    // Also releases the descriptor's lock, which lives in its Handle.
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
    // Checked first so that the subtraction below cannot wrap. In a 10-byte file, 5 bytes asked at
    // offset 8 give 2.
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
    // An appending descriptor ignores the offset, though a negative one has already been refused.
    std::size_t at = h->append ? f.size() : static_cast<std::size_t>(offset);
    if (f.size() < at + count) f.resize(at + count, 0);
    // With a count of 0 the buffer may be null, which memcpy does not allow.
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
    // Every descriptor open on this file sees the new length, since they share the vector.
    h->file->resize(static_cast<std::size_t>(length), 0);
    return 0;
}

// A lock conflicts when another descriptor on the same file holds one and either of the two is
// exclusive (2). Two shared locks coexist, but an exclusive request from one of them then fails
// and keeps its shared lock. The caller's own lock is passed over, so a sole holder can change its
// kind.
int MemoryFileSystem::lock(int fd, int kind) {
    Handle* h = handle(fd);
    if (!h) return -1;
    for (const auto& [other, o] : open_) {
        if (other != fd && o.file == h->file && o.lock != 0 && (kind == 2 || o.lock == 2)) {
            errno = EWOULDBLOCK;
            return -1;
        }
    }
    h->lock = kind;
    return 0;
}

// Nothing needs flushing in memory; only the descriptor is checked.
int MemoryFileSystem::fsync(int fd) {
    return handle(fd) ? 0 : -1;
}

off_t MemoryFileSystem::file_size(int fd) {
    Handle* h = handle(fd);
    return h ? static_cast<off_t>(h->file->size()) : -1;
}

int MemoryFileSystem::unlink(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) {
        errno = is_directory(path) ? EISDIR : ENOENT;
        return -1;
    }
    // The set holds a share of the bytes too, and a mark left behind would keep them alive.
    readOnly_.erase(it->second);
    files_.erase(it);
    return 0;
}

FileStatus MemoryFileSystem::status_of(const std::shared_ptr<Bytes>& file) const {
    FileStatus status;
    status.type = FileType::REGULAR;
    status.writable = readOnly_.count(file) == 0;
    status.size = static_cast<off_t>(file->size());
    status.device = 1;
    // Two paths or descriptors compare as one file exactly when they share the vector. After put()
    // the same path has a different inode.
    status.inode = static_cast<ino_t>(reinterpret_cast<std::uintptr_t>(file.get()));
    return status;
}

int MemoryFileSystem::stat(const std::string& path, FileStatus& status) {
    if (auto it = files_.find(path); it != files_.end()) {
        status = status_of(it->second);
        return 0;
    }
    // is_directory() takes "" for the current directory, but stat refuses it with ENOENT, as POSIX
    // does.
    if (path.empty() || !is_directory(path)) {
        errno = ENOENT;
        return -1;
    }
    status = FileStatus{};
    status.type = FileType::DIRECTORY;
    status.writable = true;
    status.device = 1;
    // Hashing the key without its final '/' gives "a" and "a/" the same inode.
    status.inode = static_cast<ino_t>(std::hash<std::string>{}(directory_key(path)));
    return 0;
}

int MemoryFileSystem::fstat(int fd, FileStatus& status) {
    Handle* h = handle(fd);
    if (!h) return -1;
    status = status_of(h->file);
    return 0;
}

int MemoryFileSystem::list_directory(const std::string& path, std::vector<std::string>& names) {
    if (files_.count(path)) {
        errno = ENOTDIR;
        return -1;
    }
    if (!is_directory(path)) {
        errno = ENOENT;
        return -1;
    }
    const std::string prefix = entry_prefix(directory_key(path));
    std::set<std::string> seen;
    auto add = [&](const std::string& key) {
        if (!key.starts_with(prefix)) return;
        const std::string rest = key.substr(prefix.size());
        // Only the first step below the directory counts: listing "a" turns "a/b/c" into "b", and
        // `seen` keeps "a/b/d" from yielding it again.
        const std::string name = rest.substr(0, rest.find('/'));
        // The name is empty when the current directory is listed and a key starts with '/', so
        // absolute paths stay out.
        if (name.empty() || name == "." || name == "..") return;
        if (seen.insert(name).second) names.push_back(name);
    };
    for (const auto& [key, file] : files_) add(key);
    for (const std::string& key : directories_) add(key);
    return 0;
}

// The path gets a new vector: descriptors already open keep the old bytes, and a read-only mark
// does not carry over.
void MemoryFileSystem::put(const std::string& path, Bytes bytes) {
    if (auto it = files_.find(path); it != files_.end()) readOnly_.erase(it->second);
    files_[path] = std::make_shared<Bytes>(std::move(bytes));
}

void MemoryFileSystem::make_directory(const std::string& path) {
    // Stored in the form is_directory() looks up. Parents need no entry: "a/b" makes "a" a
    // directory as well.
    directories_.insert(directory_key(path));
}

// Takes effect at the next open; a descriptor already open for writing can go on writing. An
// unknown path is ignored.
void MemoryFileSystem::set_writable(const std::string& path, bool writable) {
    auto it = files_.find(path);
    if (it == files_.end()) return;
    if (writable)
        readOnly_.erase(it->second);
    else
        readOnly_.insert(it->second);
}

bool MemoryFileSystem::exists(const std::string& path) const {
    return files_.count(path) != 0;
}

const MemoryFileSystem::Bytes& MemoryFileSystem::contents(const std::string& path) const {
    // Lets a reference be returned for an absent file too. For a present one, the reference is
    // good only while the file's bytes exist.
    static const Bytes none;
    auto it = files_.find(path);
    return it == files_.end() ? none : *it->second;
}

}  // namespace qn
