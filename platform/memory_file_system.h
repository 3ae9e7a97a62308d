// A file system held in memory, for the fuzzer and for tests that want no disk: paths name
// byte vectors; descriptors are small numbers. A directory is a path made with make_directory
// or one that leads to files below it; "" and "." are the current directory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qn {

class MemoryFileSystem final : public FileSystem {
  public:
    using Bytes = std::vector<std::uint8_t>;

    int open(const std::string& path, OpenMode mode) override;
    int close(int fd) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int ftruncate(int fd, off_t length) override;
    int fsync(int fd) override;
    int fdatasync(int fd) override { return fsync(fd); }
    int sync_directory(const std::string&) override { return 0; }
    int lock_shared(int fd) override { return lock(fd, 1); }
    int lock_exclusive(int fd) override { return lock(fd, 2); }
    off_t file_size(int fd) override;
    int unlink(const std::string& path) override;
    int stat(const std::string& path, FileStatus& status) override;
    int fstat(int fd, FileStatus& status) override;
    int list_directory(const std::string& path, std::vector<std::string>& names) override;

    // Test access to the contents.
    void put(const std::string& path, Bytes bytes);
    void make_directory(const std::string& path);
    // A file without write permission opens for reading only (EACCES otherwise).
    void set_writable(const std::string& path, bool writable);
    bool exists(const std::string& path) const;
    const Bytes& contents(const std::string& path) const;  // empty when absent
    int open_descriptors() const { return static_cast<int>(open_.size()); }

  private:
    struct Handle {
        std::shared_ptr<Bytes> file;
        bool append = false;
        bool readOnly = false;
        int lock = 0;  // 0 none, 1 shared, 2 exclusive
    };
    Handle* handle(int fd);
    int lock(int fd, int kind);
    bool is_directory(const std::string& path) const;
    FileStatus status_of(const std::shared_ptr<Bytes>& file) const;

    std::map<std::string, std::shared_ptr<Bytes>> files_;
    std::set<std::string> directories_;
    std::set<std::shared_ptr<Bytes>> readOnly_;
    std::map<int, Handle> open_;
    int nextFd_ = 3;
};

}  // namespace qn
