// The data file, NAME.dat: 512-byte blocks, block b at offset b * 512. A new file is 4097 zero
// bytes; it grows by 4096 zero bytes at a time. A record's text and its NUL are one stream: the
// first 445 bytes in its first block, the rest 511 bytes a block in its continuation blocks.
//
// First block:                                    Continuation block:
//   offset  size  field                             offset  size  field
//   0       1     marker: 0x53 live, 0x00 deleted   0       1     0x00
//   1       58    29 continuation blocks (16 bit),  1       511   next 511 bytes of the text
//                 ending at the first 0
//   59      4     record number
//   63      4     parent's number (0 for the root)
//   67      445   first 445 bytes of the text
//
// Bytes past the text's NUL keep whatever was there before.
#pragma once

#include <sys/types.h>

#include "store/store_types.h"

namespace qn::data_layout {

inline constexpr int MARKER_OFFSET = 0;
inline constexpr int CONTINUATION_OFFSET = 1;
inline constexpr int NUMBER_OFFSET = 59;
inline constexpr int PARENT_OFFSET = 63;
inline constexpr int TEXT_OFFSET = 67;
inline constexpr int HEAD_SIZE = TEXT_OFFSET;  // marker, list, number, parent
inline constexpr int CONTINUATION_TEXT_OFFSET = 1;
inline constexpr int NEW_DATA_SIZE = 4097;
inline constexpr int GROWTH = 4096;

inline off_t block_offset(BlockNumber b) {
    return off_t{BLOCK_SIZE} * b.value;
}

}  // namespace qn::data_layout
