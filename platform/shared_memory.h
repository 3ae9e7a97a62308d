// A small anonymous shared memory file, mapped for reading and writing, that a parent hands to
// the programs it starts by descriptor number: the launcher creates it, each editor it starts
// attaches to it. Move-only; the mapping is released and (for the creator's object) the
// descriptor closed on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

class SharedMemory {
  public:
    SharedMemory(SharedMemory&& o) noexcept;
    SharedMemory& operator=(SharedMemory&& o) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    ~SharedMemory();

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    int descriptor() const { return fd_; }

    // The creator's side: `size` zeroed bytes in a new file whose descriptor stays open across
    // exec. The size is sealed so no child can shrink it under a mapping. `what` names the file
    // in the error ("cannot create <what>: ...").
    static std::optional<SharedMemory> create(std::size_t size, std::string_view what,
                                              std::string& error);

    // The child's side: `descriptorText` must be the decimal number (3 or more; 0-2 are the
    // terminal) of an open descriptor of a regular file of exactly `size` bytes opened for
    // reading and writing. Anything else is refused with an empty `error`; a file that cannot
    // be mapped is refused with the reason. The descriptor is closed on exec from here on, so
    // the program's own children have no business with the file.
    static std::optional<SharedMemory> attach(std::string_view descriptorText, std::size_t size,
                                              std::string_view what, std::string& error);

  private:
    SharedMemory(int fd, std::uint8_t* data, std::size_t size, bool ownsFd)
        : fd_(fd), data_(data), size_(size), ownsFd_(ownsFd) {}
    static std::optional<SharedMemory> map(int fd, std::size_t size, bool ownsFd,
                                           std::string_view what, std::string& error);
    void release();

    int fd_ = -1;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool ownsFd_ = false;
};

}  // namespace qn
