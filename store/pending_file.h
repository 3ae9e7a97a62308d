// The changes an operation makes to one file, held in memory until it commits: written extents
// over the file as it was, and its new length. Reads see the file as it will be; the commit
// journals the old bytes under touched() and then applies the change.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace qn {

// [begin, end) byte ranges, ascending and apart.
using ByteRanges = std::vector<std::pair<off_t, off_t>>;

class PendingFile {
  public:
    explicit PendingFile(off_t length) : old_(length), length_(length), floor_(length) {}

    off_t old_length() const { return old_; }
    off_t length() const { return length_; }
    bool changed() const { return !extents_.empty() || length_ != old_; }

    // Like pread on the changed file; the unchanged bytes come from `fd` on `disk`.
    ssize_t read(FileSystem& disk, int fd, std::uint8_t* out, std::size_t count,
                 off_t offset) const;
    void write(const std::uint8_t* in, std::size_t count, off_t offset);
    void truncate(off_t length);

    // The parts of the old file that the change overwrites or cuts away.
    ByteRanges touched() const;
    // Makes the file on disk what read() shows. Failures throw StoreFatalError(diagnostic).
    void apply(FileSystem& disk, int fd, const char* diagnostic) const;

  private:
    off_t old_;
    off_t length_;
    off_t floor_;  // the shortest the file has been: old bytes are seen only below it
    std::map<off_t, std::vector<std::uint8_t>> extents_;  // apart, not even touching
};

}  // namespace qn
