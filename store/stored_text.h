// The record numbers the store reads from a stored text (a NUL ends it, or the end of its
// blocks), by the one link-list reading of record_text.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/record_text.h"
#include "store/store_types.h"

namespace qn::stored_text {

// The child entries' record numbers in list order; NO_RECORD for an entry whose key is no
// record number. A text without a body mark has no link list.
std::vector<RecordNumber> child_numbers(std::span<const std::uint8_t> text);

// The k-th (from 1) child entry's number, or NO_RECORD when the list has fewer.
RecordNumber child_number(std::span<const std::uint8_t> text, int k);

// The records the body's glyphs lead to: the k-th child glyph to the k-th child entry, the k-th
// cross-reference-or-program glyph to the k-th entry ended by LINK_ENTRY_END (cross-references
// only give a number). Entries without a glyph lead nowhere.
std::vector<RecordNumber> linked_numbers(std::span<const std::uint8_t> text);

// The record numbers of the cross-reference entries (digits ended by LINK_ENTRY_END; program
// entries are left out), in list order; the scan stops at the body mark or a NUL.
std::vector<RecordNumber> cross_reference_numbers(std::span<const std::uint8_t> text);

// True when a body mark stands before the first NUL.
bool has_body_mark(std::span<const std::uint8_t> text);

}  // namespace qn::stored_text
