/*
 * Overlays in-memory extents on a file's old bytes. Writes merge into the extents and cuts lower
 * floor_, which never rises again, so old bytes once cut off stay gone even if the file grows
 * back. Reading layers disk bytes, zeros and extents in that order; touched() must be taken and
 * its bytes saved before apply() overwrites them.
 */
#include "store/pending_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/file_io.h"
#include "store/store_error.h"

namespace qn {

ssize_t PendingFile::read(FileSystem& disk, int fd, std::uint8_t* out, std::size_t count,
                          off_t offset) const {
    if (offset >= length_) return 0;
    const off_t end = std::min(length_, offset + static_cast<off_t>(count));
    const auto n = static_cast<std::size_t>(end - offset);
    // With 100 old bytes, a cut to 40 and 10 bytes written at 60, a read of 100 at 0 returns 70: 0
    // to 39 from disk, 40 to 59 zero, 60 to 69 from the extent.
    std::size_t done = 0;
    // The old bytes, as far as they still count.
    while (offset + static_cast<off_t>(done) < std::min(end, floor_)) {
        const off_t at = offset + static_cast<off_t>(done);
        const ssize_t got =
            disk.pread(fd, out + done, static_cast<std::size_t>(std::min(end, floor_) - at), at);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    std::memset(out + done, 0, n - done);
    // The extent starting at or before the offset may reach into the range; if it ends earlier,
    // from < to skips it.
    auto it = extents_.upper_bound(offset);
    if (it != extents_.begin()) --it;
    for (; it != extents_.end() && it->first < end; ++it) {
        const off_t from = std::max(offset, it->first);
        const off_t to = std::min(end, it->first + static_cast<off_t>(it->second.size()));
        if (from < to) {
            std::memcpy(out + (from - offset), it->second.data() + (from - it->first),
                        static_cast<std::size_t>(to - from));
        }
    }
    return static_cast<ssize_t>(n);
}

void PendingFile::write(const std::uint8_t* in, std::size_t count, off_t offset) {
    if (count == 0) return;
    off_t begin = offset;
    off_t end = offset + static_cast<off_t>(count);
    // The extents this one overlaps or touches merge into it.
    auto first = extents_.upper_bound(offset);
    if (first != extents_.begin()) {
        auto before = std::prev(first);
        // With >=, an extent ending exactly at the offset counts too, which keeps extents from
        // ever touching.
        if (before->first + static_cast<off_t>(before->second.size()) >= offset) first = before;
    }
    auto last = first;
    while (last != extents_.end() && last->first <= end) ++last;
    // One extent that starts at or before the write: written into, or lengthened, in place, so
    // that rewrites and appends cost what they write (a branch copy appends thousands).
    if (first != last && std::next(first) == last && first->first <= offset) {
        auto& bytes = first->second;
        const auto at = static_cast<std::size_t>(offset - first->first);
        if (bytes.size() < at + count) bytes.resize(at + count);
        std::memcpy(bytes.data() + at, in, count);
        length_ = std::max(length_, end);
        return;
    }
    if (first != last) {
        begin = std::min(begin, first->first);
        auto back = std::prev(last);
        // Extents lie apart in ascending order, so the last one reaches furthest.
        end = std::max(end, back->first + static_cast<off_t>(back->second.size()));
    }
    std::vector<std::uint8_t> merged(static_cast<std::size_t>(end - begin));
    for (auto it = first; it != last; ++it)
        std::memcpy(merged.data() + (it->first - begin), it->second.data(), it->second.size());
    // Copied after the old extents, so the new bytes win where they overlap.
    std::memcpy(merged.data() + (offset - begin), in, count);
    extents_.erase(first, last);
    extents_.emplace(begin, std::move(merged));
    length_ = std::max(length_, offset + static_cast<off_t>(count));
}

void PendingFile::truncate(off_t length) {
    length_ = length;
    floor_ = std::min(floor_, length);
    auto it = extents_.lower_bound(length);
    // Only the last extent left can still cross the new end, and it starts below it, so the cut
    // never leaves it empty.
    extents_.erase(it, extents_.end());
    if (!extents_.empty()) {
        auto& [at, bytes] = *std::prev(extents_.end());
        if (at + static_cast<off_t>(bytes.size()) > length)
            bytes.resize(static_cast<std::size_t>(length - at));
    }
}

ByteRanges PendingFile::touched() const {
    ByteRanges ranges;
    auto add = [&](off_t from, off_t to) {
        to = std::min(to, old_);
        if (from >= to) return;
        if (!ranges.empty() && ranges.back().second >= from) {
            ranges.back().second = std::max(ranges.back().second, to);
        } else {
            ranges.emplace_back(from, to);
        }
    };
    for (const auto& [at, bytes] : extents_) {
        // Extents from floor_ on need no entry of their own: the final add covers all old bytes
        // from there. With 100 old bytes, floor_ 40 and an extent from 30 to 50, the two ranges
        // join into [30, 100).
        if (at >= floor_) break;
        add(at, at + static_cast<off_t>(bytes.size()));
    }
    add(floor_, old_);
    return ranges;
}

void PendingFile::apply(FileSystem& disk, int fd, const char* diagnostic) const {
    // Cutting to the floor first makes gaps between later extents read as zeros, not as old bytes.
    if (floor_ < old_ && disk.ftruncate(fd, floor_) != 0) throw StoreFatalError(diagnostic, errno);
    off_t size = std::min(old_, floor_);
    for (const auto& [at, bytes] : extents_) {
        write_at(disk, fd, bytes.data(), bytes.size(), at, diagnostic);
        size = std::max(size, at + static_cast<off_t>(bytes.size()));
    }
    // Still needed when the file was lengthened by truncate() without a write reaching its new
    // end.
    if (size != length_ && disk.ftruncate(fd, length_) != 0)
        throw StoreFatalError(diagnostic, errno);
}

}  // namespace qn
