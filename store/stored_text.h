// The little the store must know of a record's text: the empty text, the body mark, and how to
// read the record numbers of the child entries at the front of the link list (digits, KEY_END,
// CHILD_ENTRY_END). The text layer owns the full model.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/store_types.h"

namespace qn::stored_text {

inline constexpr std::uint8_t BODY_MARK = 0x08;
inline constexpr std::uint8_t KEY_END = 0x03;
inline constexpr std::uint8_t CHILD_ENTRY_END = 0x04;
inline constexpr std::uint8_t LINK_ENTRY_END = 0x06;
inline constexpr std::uint8_t PROGRAM_ENTRY_START = 0x09;
inline constexpr std::uint8_t CHILD_GLYPH = 0x01;
inline constexpr std::uint8_t XREF_GLYPH = 0x16;
inline constexpr std::uint8_t PROGRAM_GLYPH = 0x10;

// The child entries' record numbers in list order; the scan stops at the body mark or a NUL.
// Digits are read up to the first other byte of the entry; NO_RECORD when an entry has none.
std::vector<RecordNumber> child_numbers(std::span<const std::uint8_t> text);

// The k-th (from 1) child entry's number, or NO_RECORD when the list has fewer.
RecordNumber child_number(std::span<const std::uint8_t> text, int k);

// The records the body's glyphs lead to: the k-th child glyph to the k-th child entry, the k-th
// cross-reference-or-program glyph to the k-th entry ended by LINK_ENTRY_END (cross-references
// only give a number). Entries without a glyph lead nowhere.
std::vector<RecordNumber> linked_numbers(std::span<const std::uint8_t> text);

// True when a body mark stands before the first NUL.
bool has_body_mark(std::span<const std::uint8_t> text);

}  // namespace qn::stored_text
