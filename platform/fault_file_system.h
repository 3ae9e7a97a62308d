// A file system in front of another one that counts calls and fails a chosen one: for tests
// (short writes, a full disk, EIO) and for benchmarks (calls per operation).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_system.h"

namespace qn {

enum class FileCall {
    OPEN,
    CLOSE,
    PREAD,
    PWRITE,
    FTRUNCATE,
    FSYNC,
    FILE_SIZE,
    UNLINK,
    STAT,
    FSTAT,
    LIST_DIRECTORY,
};
inline constexpr int FILE_CALL_COUNT = static_cast<int>(FileCall::LIST_DIRECTORY) + 1;

class FaultFileSystem final : public FileSystem {
  public:
    enum class Fault {
        ERROR,        // the call fails with `error`
        SHORT_WRITE,  // a pwrite writes half (rounded up) of what it was given
        NO_PROGRESS,  // a pwrite writes nothing and reports 0 bytes
        DISK_FULL,    // a pwrite may overwrite but not lengthen a file: `error` past its end
    };

    explicit FaultFileSystem(FileSystem& inner) : inner_(inner) {}

    // The `nth` (from 1, counted from now) call of `call` gets the fault; later calls with
    // `repeat` set get it too.
    void fail(FileCall call, int nth, int error, Fault fault = Fault::ERROR, bool repeat = false);
    void clear_fault() { armed_.reset(); }
    // Calls made since the last reset.
    std::uint64_t calls() const { return total_; }
    std::uint64_t calls(FileCall call) const { return counts_[static_cast<int>(call)]; }
    void reset_counts();

    int open(const std::string& path, OpenMode mode) override;
    int close(int fd) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int ftruncate(int fd, off_t length) override;
    int fsync(int fd) override;
    off_t file_size(int fd) override;
    int unlink(const std::string& path) override;
    int stat(const std::string& path, FileStatus& status) override;
    int fstat(int fd, FileStatus& status) override;
    // A failed listing yields no names.
    int list_directory(const std::string& path, std::vector<std::string>& names) override;

  private:
    struct Armed {
        FileCall call;
        int remaining;
        int error;
        Fault fault;
        bool repeat;
    };
    // The fault for this call, if it is the chosen one.
    std::optional<Armed> hit(FileCall call);
    // True, with errno set to the armed error, when this call is the chosen one.
    bool failed(FileCall call);

    FileSystem& inner_;
    std::optional<Armed> armed_;
    std::uint64_t total_ = 0;
    std::uint64_t counts_[FILE_CALL_COUNT] = {};
};

}  // namespace qn
