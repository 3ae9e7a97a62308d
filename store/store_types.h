// The small value types of the record store: record numbers, block numbers and tree-map
// positions are different things, so each gets its own type; the records that travel between
// the store and its callers (index entries, tree-map items, the record buffer) live here too.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace qn {

// A number that must not silently mix with numbers of another kind.
template <typename Tag, typename Rep>
struct Distinct {
    using rep = Rep;
    Rep value = 0;
    constexpr Distinct() = default;
    constexpr explicit Distinct(Rep v) : value(v) {}
    friend constexpr auto operator<=>(Distinct, Distinct) = default;
};

// Unsigned 32-bit; 1 is the root; 0 names no record (terminators, the root's parent).
using RecordNumber = Distinct<struct RecordNumberTag, std::uint32_t>;
// A 512-byte block of the data file, 0 to 16383; NO_BLOCK (30000) marks none.
using BlockNumber = Distinct<struct BlockNumberTag, std::uint16_t>;
// An item index in the tree map; item 0 is the root.
struct MapPosition : Distinct<struct MapPositionTag, std::int32_t> {
    using Distinct::Distinct;
    friend constexpr MapPosition operator+(MapPosition p, int n) {
        return MapPosition(p.value + n);
    }
    friend constexpr MapPosition operator-(MapPosition p, int n) {
        return MapPosition(p.value - n);
    }
    friend constexpr int operator-(MapPosition a, MapPosition b) { return a.value - b.value; }
};

inline constexpr RecordNumber NO_RECORD{0};
inline constexpr RecordNumber ROOT_RECORD{1};

inline constexpr int BLOCK_SIZE = 512;
inline constexpr int MAX_BLOCKS = 16384;  // bits in the block map
inline constexpr BlockNumber NO_BLOCK{30000};
inline constexpr int MAX_RECORD_BLOCKS = 30;  // one first block and up to 29 continuations
inline constexpr int MAX_CONTINUATIONS = MAX_RECORD_BLOCKS - 1;
inline constexpr int FIRST_BLOCK_TEXT = 445;   // text bytes in a first block
inline constexpr int CONTINUATION_TEXT = 511;  // text bytes in a continuation block
inline constexpr int MAX_STORED_TEXT = 15098;  // text bytes a record can hold before its NUL
inline constexpr int TEXT_AREA_SIZE = 15100;
inline constexpr int ENTRIES_PER_PAGE = 20;  // record-index entries per lookup page
inline constexpr int MAX_TREE_DEPTH = 20;    // records at depth 19 get no child links

inline constexpr std::uint8_t LIVE_MARKER = 0x53;  // "S": first block of a live record
inline constexpr std::uint8_t DELETED_MARKER = 0x00;

// The blocks a text of `length` bytes (without its NUL) occupies; there is always room for the NUL.
constexpr int blocks_for_text(int length) {
    return (length + 66) / CONTINUATION_TEXT + 1;
}

enum SlotId : std::uint8_t { OPEN_SLOT = 0, TRANSFER_SLOT = 1 };

// One record-index entry; a first block at or above NO_BLOCK marks a deleted record.
struct IndexEntry {
    RecordNumber number;
    RecordNumber parent;
    BlockNumber firstBlock;
    bool deleted() const { return firstBlock >= NO_BLOCK; }
    friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
};

// The 8-byte index header.
struct IndexHeader {
    RecordNumber highest;              // highest record number issued so far
    std::uint16_t lastEntryIndex = 0;  // number of record-index entries minus one
    std::uint16_t mapItemCount = 0;    // tree-map items, terminator included
    friend bool operator==(const IndexHeader&, const IndexHeader&) = default;
};

// One tree-map item; the terminator is all zeros.
struct MapItem {
    RecordNumber number;
    int depth = 0;   // 0 for the root
    int blocks = 0;  // data blocks the record occupies, 1 to 30
    friend bool operator==(const MapItem&, const MapItem&) = default;
};

// One record in memory. The text area holds the record's text and its NUL; the editor's edit
// buffer uses it as its left half.
struct RecordBuffer {
    RecordNumber number;
    RecordNumber parent;
    BlockNumber firstBlock;
    std::array<BlockNumber, MAX_CONTINUATIONS> continuation{};  // ends at the first 0
    std::array<std::uint8_t, TEXT_AREA_SIZE> text{};

    // Bytes before the NUL (the whole area if there is none).
    int textLength() const;
    std::string_view textView() const;
    // Copies the bytes (cut to the area, less its NUL) and ends them with a NUL.
    void setText(std::string_view bytes);
    // First blocks plus continuation entries before the first 0.
    int blockCount() const;
};

}  // namespace qn

template <typename Tag, typename Rep>
struct std::hash<qn::Distinct<Tag, Rep>> {
    std::size_t operator()(qn::Distinct<Tag, Rep> d) const noexcept {
        return std::hash<Rep>{}(d.value);
    }
};
