// A file system in front of another one that counts calls and fails a chosen one: for tests
// (short writes, a full disk, EIO) and for benchmarks (calls per operation). It also plays a
// crash: it remembers what the syncs made durable, "dies" after a chosen change, and tells what a
// disk could hold afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qn {

enum class FileCall {
    OPEN,
    CLOSE,
    PREAD,
    PWRITE,
    FTRUNCATE,
    FSYNC,
    FDATASYNC,
    SYNC_DIRECTORY,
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

    // Crash simulation. From now on every file counts as durable as it stands; changes (pwrite,
    // ftruncate) are durable once their file is synced, files made by an exclusive create once
    // their directory is synced.
    void track_durability();
    // After the `changes`-th change from now (0: before the first) the process is dead: every
    // later call fails with EIO and changes nothing.
    void crash_after(int changes);
    bool crashed() const { return dead_; }
    // What survives of the changes not yet synced.
    enum class Survival { KEEP, DROP, RANDOM };
    // The files a disk could hold after a crash now: for each file touched since tracking
    // began, its durable contents plus the unsynced changes as `survival` says (RANDOM: each
    // 512-byte sector of each change kept or not, drawn from `seed`). A file missing from the
    // answer is one whose creation did not survive. Files not touched are left out.
    std::map<std::string, std::vector<std::uint8_t>> crash_image(Survival survival,
                                                                 std::uint32_t seed = 0) const;
    // The paths crash_image looks at.
    std::vector<std::string> touched_paths() const;

    int open(const std::string& path, OpenMode mode) override;
    int close(int fd) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int ftruncate(int fd, off_t length) override;
    int fsync(int fd) override;
    int fdatasync(int fd) override;
    int sync_directory(const std::string& path) override;
    int lock_shared(int fd) override { return inner_.lock_shared(fd); }
    int lock_exclusive(int fd) override { return inner_.lock_exclusive(fd); }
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
    ssize_t faulty_pwrite(int fd, const void* buffer, std::size_t count, off_t offset);

    // One change not yet synced: bytes at an offset, or a new length (bytes empty, cut set).
    struct Change {
        off_t offset = 0;
        std::vector<std::uint8_t> bytes;
        bool cut = false;
    };
    struct Tracked {
        std::vector<std::uint8_t> durable;
        std::vector<Change> pending;
        bool created = false;  // made by an exclusive create, its directory not synced since
        bool gone = false;     // unlinked
    };
    // The file's record, its durable contents read when first touched.
    Tracked* track(int fd);
    // True when the process is dead (errno EIO) or this change is the last one it makes.
    bool dead_call();
    void note_change(int fd, Change change);
    void make_durable(int fd);

    FileSystem& inner_;
    std::optional<Armed> armed_;
    struct OpenFile {
        std::string path;
        bool append = false;
    };
    std::map<int, OpenFile> open_;  // open descriptors and the paths they were opened by
    bool tracking_ = false;
    std::map<std::string, Tracked> tracked_;
    int changesLeft_ = -1;  // -1: no crash planned
    bool dead_ = false;
    std::uint64_t total_ = 0;
    std::uint64_t counts_[FILE_CALL_COUNT] = {};
};

}  // namespace qn
