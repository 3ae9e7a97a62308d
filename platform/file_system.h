// The file calls the editor makes, behind one interface, so that tests can count calls and
// inject faults (short writes, a full disk, EIO on a chosen call) and the fuzzer can work in
// memory. The calls mirror POSIX: -1 and errno on failure.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qn {

enum class OpenMode {
    READ_ONLY,         // an existing file, for reading only
    READ_WRITE,        // an existing file, for reading and writing
    CREATE_EXCLUSIVE,  // a new file that must not exist yet, for reading and writing
    APPEND,            // an existing file, writes go to its end
    // As READ_WRITE and APPEND, but a symbolic link by that name is not followed (the open
    // fails, ELOOP): for the settings and word lists in the current folder, where a planted
    // link must not redirect a write. CREATE_EXCLUSIVE never follows one anyway.
    READ_WRITE_NO_LINK,
    APPEND_NO_LINK,
};

constexpr bool opens_for_writing(OpenMode mode) {
    return mode != OpenMode::READ_ONLY;
}
constexpr bool opens_for_appending(OpenMode mode) {
    return mode == OpenMode::APPEND || mode == OpenMode::APPEND_NO_LINK;
}

enum class FileType { REGULAR, DIRECTORY, OTHER };

// What stat tells of a file.
struct FileStatus {
    FileType type = FileType::OTHER;
    bool writable = false;  // some write permission bit is set, whoever may use it
    off_t size = 0;
    // Together they name the file: two paths with the same pair lead to one file.
    dev_t device = 0;
    ino_t inode = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // A descriptor, or -1 with errno set.
    virtual int open(const std::string& path, OpenMode mode) = 0;
    virtual int close(int fd) = 0;
    // Bytes read (0 at the end of the file) or -1; may read fewer than asked.
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) = 0;
    // Bytes written or -1; may write fewer than asked.
    virtual ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) = 0;
    virtual int ftruncate(int fd, off_t length) = 0;
    virtual int fsync(int fd) = 0;
    // Like fsync, but without the metadata that reading the data back does not need.
    virtual int fdatasync(int fd) = 0;
    // Makes the directory's entries (files created or removed in it) durable; "" is the current
    // directory.
    virtual int sync_directory(const std::string& path) = 0;
    // Advisory locks on the open file, held until the descriptor is closed (flock): a shared
    // one says "in use", an exclusive one is had only when no other descriptor holds any. Both
    // never wait: -1 with EWOULDBLOCK when another holds what conflicts.
    virtual int lock_shared(int fd) = 0;
    virtual int lock_exclusive(int fd) = 0;
    // The file's length, or -1.
    virtual off_t file_size(int fd) = 0;
    virtual int unlink(const std::string& path) = 0;
    // 0 with `status` filled, or -1 (ENOENT when nothing is there); symbolic links are followed.
    virtual int stat(const std::string& path, FileStatus& status) = 0;
    virtual int fstat(int fd, FileStatus& status) = 0;
    // 0 with the names of a directory's entries ("." and ".." left out) in the order the
    // directory yields them, or -1; the names read before a failure stay in `names`.
    virtual int list_directory(const std::string& path, std::vector<std::string>& names) = 0;
};

// The real file system, on raw descriptors.
class PosixFileSystem final : public FileSystem {
  public:
    int open(const std::string& path, OpenMode mode) override;
    int close(int fd) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int ftruncate(int fd, off_t length) override;
    int fsync(int fd) override;
    int fdatasync(int fd) override;
    int sync_directory(const std::string& path) override;
    int lock_shared(int fd) override;
    int lock_exclusive(int fd) override;
    off_t file_size(int fd) override;
    int unlink(const std::string& path) override;
    int stat(const std::string& path, FileStatus& status) override;
    int fstat(int fd, FileStatus& status) override;
    int list_directory(const std::string& path, std::vector<std::string>& names) override;
};

}  // namespace qn
