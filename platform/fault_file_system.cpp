/*
 * Counts calls on their way to an inner file system, makes a chosen one fail, and models what a
 * disk would hold after a crash. A typical call passes hit(), which counts it and picks out the
 * armed fault, then dead_call(), and only then reaches inner_. With tracking on, a successful
 * write or truncation is queued as a pending change of its path, and a successful sync folds the
 * queue into the durable bytes. crash_image() replays what is still queued on a copy, so asking
 * for an image changes nothing.
 */
#include "platform/fault_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace qn {

// Only one fault is armed at a time: a second fail() replaces the first, together with its
// countdown.
void FaultFileSystem::fail(FileCall call, int nth, int error, Fault fault, bool repeat) {
    armed_ = Armed{call, nth, error, fault, repeat};
}

void FaultFileSystem::reset_counts() {
    // The countdown of an armed fault is separate from these counts, so a reset does not postpone
    // it.
    total_ = 0;
    for (auto& c : counts_) c = 0;
}

// Only calls of the armed kind run the countdown down. With nth 3, the first two calls take
// `remaining` to 2 and 1, and the third gets the fault. With `repeat` it then stays at 1, so later
// calls of that kind get it too.
std::optional<FaultFileSystem::Armed> FaultFileSystem::hit(FileCall call) {
    ++total_;
    ++counts_[static_cast<int>(call)];
    if (!armed_ || armed_->call != call) return std::nullopt;
    if (armed_->remaining > 1) {
        --armed_->remaining;
        return std::nullopt;
    }
    Armed a = *armed_;
    if (!a.repeat) armed_.reset();
    return a;
}

// The kind of fault is not looked at: for a call that asks through here, any armed fault is a
// plain error.
bool FaultFileSystem::failed(FileCall call) {
    auto f = hit(call);
    if (f) errno = f->error;
    return f.has_value();
}

int FaultFileSystem::open(const std::string& path, OpenMode mode) {
    // failed() comes first, so a call is counted even after the crash, and an armed error takes
    // precedence over EIO.
    if (failed(FileCall::OPEN) || dead_call()) return -1;
    const int fd = inner_.open(path, mode);
    if (fd < 0) return fd;
    open_[fd] = OpenFile{path, mode == OpenMode::APPEND};
    // An exclusive create starts from nothing durable, replacing the record of an unlinked file of
    // the same name.
    if (tracking_ && mode == OpenMode::CREATE_EXCLUSIVE) tracked_[path] = Tracked{{}, {}, true};
    return fd;
}

int FaultFileSystem::close(int fd) {
    // Forgotten whatever the outcome: the inner file system may hand out the same number for
    // another path.
    open_.erase(fd);
    if (auto f = hit(FileCall::CLOSE)) {
        inner_.close(fd);  // a failed close still releases the descriptor
        errno = f->error;
        return -1;
    }
    return inner_.close(fd);
}

ssize_t FaultFileSystem::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    if (failed(FileCall::PREAD) || dead_call()) return -1;
    return inner_.pread(fd, buffer, count, offset);
}

ssize_t FaultFileSystem::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    if (dead_call()) return -1;
    if (tracking_) {
        // Must come before the write: the first touch reads the file's present contents as the
        // durable ones, and afterwards the new bytes would be among them.
        track(fd);
        auto it = open_.find(fd);
        // The bytes land at the end of the file whatever offset was given, and the queued change
        // needs the place where they really went.
        if (it != open_.end() && it->second.append) offset = inner_.file_size(fd);
    }
    const ssize_t n = faulty_pwrite(fd, buffer, count, offset);
    // Only the n bytes that landed are queued, so a short write leaves a short change. A write of
    // 0 bytes or a failed one does not count towards the crash.
    if (n > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        note_change(fd, Change{offset, {bytes, bytes + n}, false});
    }
    return n;
}

ssize_t FaultFileSystem::faulty_pwrite(int fd, const void* buffer, std::size_t count,
                                       off_t offset) {
    if (auto f = hit(FileCall::PWRITE)) {
        // Rounding up keeps progress possible: 5 bytes become 3, and 1 stays 1.
        if (f->fault == Fault::SHORT_WRITE)
            return inner_.pwrite(fd, buffer, (count + 1) / 2, offset);
        if (f->fault == Fault::NO_PROGRESS) return 0;
        // With a file of 100 bytes, 10 bytes at 90 fit and are written whole, 20 bytes at 90 are
        // cut to 10, and a write at 100 fails with the armed error. An unknown size (-1) fails as
        // well.
        if (f->fault == Fault::DISK_FULL) {
            const off_t size = inner_.file_size(fd);
            if (size >= 0 && offset + static_cast<off_t>(count) <= size)
                return inner_.pwrite(fd, buffer, count, offset);
            if (size >= 0 && offset < size)
                return inner_.pwrite(fd, buffer, static_cast<std::size_t>(size - offset), offset);
        }
        errno = f->error;
        return -1;
    }
    return inner_.pwrite(fd, buffer, count, offset);
}

int FaultFileSystem::ftruncate(int fd, off_t length) {
    if (failed(FileCall::FTRUNCATE) || dead_call()) return -1;
    if (tracking_) track(fd);
    const int result = inner_.ftruncate(fd, length);
    // For a cut, `offset` holds the new length.
    if (result == 0) note_change(fd, Change{length, {}, true});
    return result;
}

int FaultFileSystem::fsync(int fd) {
    if (failed(FileCall::FSYNC) || dead_call()) return -1;
    const int result = inner_.fsync(fd);
    // After a failed sync the changes stay pending, so a crash may still lose them.
    if (result == 0) make_durable(fd);
    return result;
}

int FaultFileSystem::fdatasync(int fd) {
    if (failed(FileCall::FDATASYNC) || dead_call()) return -1;
    const int result = inner_.fdatasync(fd);
    if (result == 0) make_durable(fd);
    return result;
}

int FaultFileSystem::sync_directory(const std::string& path) {
    if (failed(FileCall::SYNC_DIRECTORY) || dead_call()) return -1;
    const int result = inner_.sync_directory(path);
    if (result == 0) {
        for (auto& [name, t] : tracked_) t.created = false;
    }
    return result;
}

off_t FaultFileSystem::file_size(int fd) {
    if (failed(FileCall::FILE_SIZE) || dead_call()) return -1;
    return inner_.file_size(fd);
}

int FaultFileSystem::unlink(const std::string& path) {
    if (failed(FileCall::UNLINK) || dead_call()) return -1;
    const int result = inner_.unlink(path);
    // A path never touched before gets a record here too: touched_paths() names it, while
    // crash_image() leaves it out. Removing a file does not count as a change for crash_after().
    if (result == 0 && tracking_) tracked_[path].gone = true;
    return result;
}

int FaultFileSystem::stat(const std::string& path, FileStatus& status) {
    if (failed(FileCall::STAT) || dead_call()) return -1;
    return inner_.stat(path, status);
}

int FaultFileSystem::fstat(int fd, FileStatus& status) {
    if (failed(FileCall::FSTAT) || dead_call()) return -1;
    return inner_.fstat(fd, status);
}

int FaultFileSystem::list_directory(const std::string& path, std::vector<std::string>& names) {
    if (failed(FileCall::LIST_DIRECTORY) || dead_call()) return -1;
    return inner_.list_directory(path, names);
}

// Crash simulation -----------------------------------------------------------------------------

void FaultFileSystem::track_durability() {
    // Old records are dropped, not updated; each file's durable contents are read again when it is
    // next touched. Descriptors opened earlier still work, since open_ is kept whether tracking is
    // on or off.
    tracking_ = true;
    tracked_.clear();
}

void FaultFileSystem::crash_after(int changes) {
    // A negative number plans no crash, and any number but 0 also brings a dead process back to
    // life.
    changesLeft_ = changes;
    dead_ = changes == 0;
}

// The last allowed change still reports success; death is noticed by the next call that asks here.
// After crash_after(2), two changes take the counter to 0, and until that next call crashed() is
// still false.
bool FaultFileSystem::dead_call() {
    if (changesLeft_ == 0) dead_ = true;
    if (dead_) errno = EIO;
    return dead_;
}

FaultFileSystem::Tracked* FaultFileSystem::track(int fd) {
    auto it = open_.find(fd);
    if (!tracking_ || it == open_.end()) return nullptr;
    auto [at, added] = tracked_.try_emplace(it->second.path);
    // A new or formerly unlinked path takes the file's current contents as durable. Reading
    // through inner_ keeps this out of the counts and away from the armed fault.
    if (added || at->second.gone) {
        at->second = Tracked{};
        const off_t size = inner_.file_size(fd);
        at->second.durable.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        if (size > 0) inner_.pread(fd, at->second.durable.data(), at->second.durable.size(), 0);
    }
    return &at->second;
}

void FaultFileSystem::note_change(int fd, Change change) {
    if (Tracked* t = track(fd)) t->pending.push_back(std::move(change));
    // Runs without tracking too, so a crash can be planned on its own; -1 is left as it is.
    if (changesLeft_ > 0) --changesLeft_;
}

namespace {

void apply_change(std::vector<std::uint8_t>& file, off_t offset, const std::uint8_t* bytes,
                  std::size_t count, bool cut) {
    const auto at = static_cast<std::size_t>(offset);
    // A cut may also lengthen the file, with zeros. A write past the end fills the gap the same
    // way: 2 bytes at 6 in a 4-byte file make it 8 long, with bytes 4 and 5 zero.
    if (cut) {
        file.resize(at);
        return;
    }
    if (file.size() < at + count) file.resize(at + count);
    std::memcpy(file.data() + at, bytes, count);
}

}  // namespace

void FaultFileSystem::make_durable(int fd) {
    Tracked* t = track(fd);
    if (!t) return;
    // Replayed in the order they were made, since a later change may overwrite or cut an earlier
    // one.
    for (const Change& c : t->pending)
        apply_change(t->durable, c.offset, c.bytes.data(), c.bytes.size(), c.cut);
    t->pending.clear();
}

std::vector<std::string> FaultFileSystem::touched_paths() const {
    std::vector<std::string> paths;
    for (const auto& [path, t] : tracked_) paths.push_back(path);
    return paths;
}

std::map<std::string, std::vector<std::uint8_t>> FaultFileSystem::crash_image(
    Survival survival, std::uint32_t seed) const {
    // Paths come in map order and changes in the order made, so the same seed and records give the
    // same image.
    std::mt19937 random(seed);
    auto kept = [&] {
        return survival == Survival::KEEP || (survival == Survival::RANDOM && (random() & 1) != 0);
    };
    std::map<std::string, std::vector<std::uint8_t>> image;
    for (const auto& [path, t] : tracked_) {
        // If the creation is lost, the whole file is lost, even contents that were synced.
        if (t.gone || (t.created && !kept())) continue;
        std::vector<std::uint8_t> file = t.durable;
        for (const Change& c : t.pending) {
            // A cut is kept or dropped as a whole, with a single draw.
            if (c.cut || survival != Survival::RANDOM) {
                if (kept()) apply_change(file, c.offset, c.bytes.data(), c.bytes.size(), c.cut);
                continue;
            }
            // A write reaches the disk sector by sector, in any order.
            constexpr off_t SECTOR = 512;
            // 600 bytes at offset 500 split at the sector borders into 500-512, 512-1024 and
            // 1024-1100, each with its own draw. If an early piece beyond the old end is dropped
            // and a later one kept, the gap reads as zeros.
            for (off_t from = c.offset; from < c.offset + off_t(c.bytes.size());) {
                const off_t to =
                    std::min<off_t>((from / SECTOR + 1) * SECTOR, c.offset + off_t(c.bytes.size()));
                if (kept()) {
                    apply_change(file, from, c.bytes.data() + (from - c.offset),
                                 static_cast<std::size_t>(to - from), false);
                }
                from = to;
            }
        }
        image[path] = std::move(file);
    }
    return image;
}

}  // namespace qn
