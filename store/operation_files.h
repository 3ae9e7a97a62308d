// The file system as the store sees it: the real one, except that while an operation runs the
// document's descriptors are held — their writes and cuts collect in a PendingFile and their
// reads see those changes — until the commit journals and applies them.
#pragma once

#include <map>

#include "platform/file_system.h"
#include "store/pending_file.h"

namespace qn {

class OperationFiles final : public FileSystem {
  public:
    explicit OperationFiles(FileSystem& disk) : disk_(disk) {}

    // From now on `fd`'s changes are held; a failure to learn its length is fatal.
    void hold(int fd);
    // The held changes of `fd`, or nullptr.
    PendingFile* pending(int fd);
    // Forgets the held changes of `fd` (written or not).
    void release(int fd) { held_.erase(fd); }
    FileSystem& disk() { return disk_; }

    int open(const std::string& path, OpenMode mode) override { return disk_.open(path, mode); }
    int close(int fd) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int ftruncate(int fd, off_t length) override;
    // A held file is synced by the commit.
    int fsync(int fd) override { return pending(fd) ? 0 : disk_.fsync(fd); }
    int fdatasync(int fd) override { return pending(fd) ? 0 : disk_.fdatasync(fd); }
    int sync_directory(const std::string& path) override { return disk_.sync_directory(path); }
    int lock_shared(int fd) override { return disk_.lock_shared(fd); }
    int lock_exclusive(int fd) override { return disk_.lock_exclusive(fd); }
    off_t file_size(int fd) override;
    int unlink(const std::string& path) override { return disk_.unlink(path); }
    int stat(const std::string& path, FileStatus& status) override {
        return disk_.stat(path, status);
    }
    int fstat(int fd, FileStatus& status) override { return disk_.fstat(fd, status); }
    int list_directory(const std::string& path, std::vector<std::string>& names) override {
        return disk_.list_directory(path, names);
    }

  private:
    FileSystem& disk_;
    std::map<int, PendingFile> held_;
};

}  // namespace qn
