// Whole reads and writes at an offset, with the store's one failure path: a failed call throws
// StoreFatalError with the step's diagnostic.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "platform/file_system.h"

namespace qn {

// Reads up to `count` bytes; the part past the end of the file is zero (a short read is taken
// as the end, as it is for regular files). Returns the bytes that were in the file.
std::size_t read_at(FileSystem& files, int fd, void* buffer, std::size_t count, off_t offset,
                    const char* diagnostic);
// Writes all `count` bytes, going on after short writes; a write that makes no progress counts
// as a full disk.
void write_at(FileSystem& files, int fd, const void* buffer, std::size_t count, off_t offset,
              const char* diagnostic);
// The file's length; a failure is fatal.
off_t size_of(FileSystem& files, int fd, const char* diagnostic);

}  // namespace qn
