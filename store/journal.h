// NAME.jnl, the rollback journal beside a document: the old bytes of every region a change is
// about to overwrite or cut away, and the files' old lengths. It is written and synced before the
// first byte of the document changes and invalidated (its header zeroed) once the document's
// files are synced; a journal that is whole and valid is hot, and opening the document plays it
// back first, which puts the document back as it was before the change. Big-endian like the
// document:
//
//   offset  size  field
//   0       8     "QNJRNL\r\n"
//   8       4     kind: 1 a change (the regions below), 2 a creation (the files did not exist)
//   12      4     R, the number of regions
//   16      8     old length of NAME.idx
//   24      8     old length of NAME.dat
//   32      8     the journal's length: header and regions
//   40      4     CRC-32 of those bytes, this field taken as zero
//   44      4     zero
//   48      8     the index header (offsets 2048-2055 of NAME.idx) before the change
//   56      8     the index header after it
//   64            R regions: file (1 byte: 0 index, 1 data), 3 zeros, offset (8), length (4),
//                 then the old bytes
//
// A journal that is short, torn (CRC), of another format or of impossible regions is not hot.
// One that is whole but belongs to other files (a document put there under the same name) is
// foreign: the index header, one sector that a change writes whole or not at all, is then
// neither of the two it names; playback leaves such a journal alone. Two zero headers name none.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qn {

enum class JournalKind : std::uint32_t { CHANGE = 1, CREATION = 2 };
enum JournalFile : std::uint8_t { JOURNAL_INDEX = 0, JOURNAL_DATA = 1 };
inline constexpr std::size_t JOURNAL_HEADER_SIZE = 64;
inline constexpr std::size_t INDEX_HEADER_BYTES = 8;

struct JournalRegion {
    JournalFile file = JOURNAL_INDEX;
    off_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

struct Journal {
    JournalKind kind = JournalKind::CHANGE;
    std::array<off_t, 2> oldLength{};  // by JournalFile
    // The index header's bytes before and after the change; all zero: not known.
    std::array<std::uint8_t, INDEX_HEADER_BYTES> oldHeader{}, newHeader{};
    std::vector<JournalRegion> regions;
};

std::string journal_name(const std::string& baseName);
// The directory holding the document ("" for the current one), for syncing its entries.
std::string document_directory(const std::string& baseName);

// A journal built in place, so that the old bytes are read straight into it rather than copied
// in: add the regions, then seal() writes the counts and the CRC.
class JournalImage {
  public:
    // `regionBytes`: what the regions will take, journal_region_bytes() each, to reserve it.
    JournalImage(JournalKind kind, std::size_t regionBytes);
    // Room for the region's old bytes, to be filled before the next call.
    std::uint8_t* add_region(JournalFile file, off_t offset, std::size_t length);
    void set_old_length(JournalFile file, off_t length);
    // The index header's INDEX_HEADER_BYTES before and after the change.
    void set_index_headers(const std::uint8_t* before, const std::uint8_t* after);
    const std::vector<std::uint8_t>& seal();

  private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t regions_ = 0;
};

// The bytes a region of `length` old bytes takes in the journal.
std::size_t journal_region_bytes(std::size_t length);

std::vector<std::uint8_t> encode_journal(const Journal& journal);
// The journal, when the bytes are a whole valid one.
std::optional<Journal> decode_journal(std::span<const std::uint8_t> bytes);

// Puts the document's files back as the journal says and syncs them; fd -1 skips a file.
// Failures throw StoreFatalError.
void roll_back(FileSystem& files, int indexFd, int dataFd, const Journal& journal);

// Plays a hot journal of the document back and invalidates it: 0 (`played` tells whether there
// was one), or the system error number that stopped it (the journal then stays hot).
int play_back_journal(FileSystem& files, const std::string& baseName, bool& played);

// Removes the document's files: the data file first, which makes the document leave the file
// list at once, then the index and the journal. 0, or the error number of the data file, which
// then leaves the other two in place.
int delete_document_files(FileSystem& files, const std::string& baseName);

}  // namespace qn
