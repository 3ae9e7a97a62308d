// The index file, NAME.idx. All numbers big-endian.
//
//   offset          size          content
//   0               2048          block map: bit 0x80 >> (b % 8) of byte b / 8 set = block b in use
//   2048            8             header (below)
//   2056            6 * M         tree map: M items in depth-first pre-order, the last a terminator
//   2056 + 6M       10 * (E + 1)  record index: E entries sorted by number, then a zero terminator
//   after that      any           zero slack; bytes past the end of the file read as zero
//
// Header:             Tree-map item:              Record-index entry:
//   2048  4  highest    0  4  record number          0  4  record number
//   2052  2  E - 1      4  1  depth (root 0)         4  4  parent (0 for the root)
//   2054  2  M          5  1  blocks (1 to 30)       8  2  first block, >= 30000 deleted
//
// The terminator item is all zeros, so its depth 0 ends every branch. The record index is read
// in pages of 20 entries (200 bytes) for lookups.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "store/big_endian.h"
#include "store/store_types.h"

namespace qn::index_layout {

inline constexpr off_t BLOCK_MAP_OFFSET = 0;
inline constexpr int BLOCK_MAP_SIZE = MAX_BLOCKS / 8;
inline constexpr off_t HEADER_OFFSET = 2048;
inline constexpr int HEADER_SIZE = 8;
inline constexpr off_t MAP_OFFSET = 2056;
inline constexpr int ITEM_SIZE = 6;
inline constexpr int ENTRY_SIZE = 10;
inline constexpr int PAGE_BYTES = ENTRY_SIZE * ENTRIES_PER_PAGE;
inline constexpr int NEW_INDEX_SIZE = 4096;

inline off_t item_offset(MapPosition p) {
    return MAP_OFFSET + off_t{ITEM_SIZE} * p.value;
}
// Start of the record index behind a tree map of `items` items.
inline off_t entries_offset(int items) {
    return MAP_OFFSET + off_t{ITEM_SIZE} * items;
}

inline IndexHeader decode_header(const std::uint8_t* p) {
    return {RecordNumber(be::get32(p)), be::get16(p + 4), be::get16(p + 6)};
}
inline void encode_header(std::uint8_t* p, const IndexHeader& h) {
    be::put32(p, h.highest.value);
    be::put16(p + 4, h.lastEntryIndex);
    be::put16(p + 6, h.mapItemCount);
}

inline MapItem decode_item(const std::uint8_t* p) {
    return {RecordNumber(be::get32(p)), p[4], p[5]};
}
inline void encode_item(std::uint8_t* p, const MapItem& item) {
    be::put32(p, item.number.value);
    p[4] = static_cast<std::uint8_t>(item.depth);
    p[5] = static_cast<std::uint8_t>(item.blocks);
}

inline IndexEntry decode_entry(const std::uint8_t* p) {
    return {RecordNumber(be::get32(p)), RecordNumber(be::get32(p + 4)),
            BlockNumber(be::get16(p + 8))};
}
inline void encode_entry(std::uint8_t* p, const IndexEntry& e) {
    be::put32(p, e.number.value);
    be::put32(p + 4, e.parent.value);
    be::put16(p + 8, e.firstBlock.value);
}

inline bool block_used(const std::uint8_t* map, int block) {
    return (map[block / 8] & (0x80 >> (block % 8))) != 0;
}

}  // namespace qn::index_layout
