// The byte layout of a record's text: the link list (child entries first, then cross-reference and
// program entries, each group in the order of its glyphs in the body), one BODY_MARK, and the body
// with its glyphs and line ends. A glyph finds its entry by counting: the n-th CHILD_GLYPH of the
// body belongs to the n-th entry ended by KEY_END, the n-th XREF_GLYPH-or-PROGRAM_GLYPH to the
// n-th entry ended by LINK_ENTRY_END. One signed number names a link of either class: +n for
// the n-th child glyph, -n for the n-th cross-reference-or-program glyph, 0 for none.
//
//   child entry            digits KEY_END CHILD_ENTRY_END        "12" 03 04
//   cross-reference entry  digits LINK_ENTRY_END                 "7" 06
//   program entry          PROGRAM_ENTRY_START command LINK_ENTRY_END    09 "ls -l" 06
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_types.h"

namespace qn {

// Bytes of the body.
inline constexpr std::uint8_t CHILD_GLYPH = 0x01;    // shown as the white smiling face
inline constexpr std::uint8_t XREF_GLYPH = 0x16;     // shown as the bold dash
inline constexpr std::uint8_t PROGRAM_GLYPH = 0x10;  // shown as the right arrowhead
inline constexpr std::uint8_t HARD_BREAK = 0x0A;     // a line end typed with Enter
// A line end made by word wrap; it stands where a space stood and becomes one again on a join.
inline constexpr std::uint8_t SOFT_BREAK = 0x09;
inline constexpr std::uint8_t BODY_MARK = 0x08;  // once, between link list and body
inline constexpr std::uint8_t END_MARK = 0x0C;   // the terminator while the text is edited

// Bytes of the link list.
inline constexpr std::uint8_t KEY_END = 0x03;
inline constexpr std::uint8_t CHILD_ENTRY_END = 0x04;
inline constexpr std::uint8_t LINK_ENTRY_END = 0x06;
inline constexpr std::uint8_t PROGRAM_ENTRY_START = 0x09;  // same value as SOFT_BREAK

constexpr bool isLinkGlyph(std::uint8_t b) {
    return b == CHILD_GLYPH || b == XREF_GLYPH || b == PROGRAM_GLYPH;
}
constexpr bool isCrossOrProgramGlyph(std::uint8_t b) {
    return b == XREF_GLYPH || b == PROGRAM_GLYPH;
}
// The ordinal class of a glyph: +1 child, -1 cross-reference or program, 0 not a glyph.
constexpr int ordinalSign(std::uint8_t b) {
    return b == CHILD_GLYPH ? 1 : isCrossOrProgramGlyph(b) ? -1 : 0;
}

enum class LinkKind { Child, CrossReference, Program };

struct LinkEntry {
    LinkKind kind = LinkKind::Child;
    RecordNumber target;  // NO_RECORD for a program entry
    std::string command;  // program entries only
    friend bool operator==(const LinkEntry&, const LinkEntry&) = default;
};

using LinkList = std::vector<LinkEntry>;

// A RecordText without its terminator, split at its BODY_MARK. A text without one (only a
// damaged file holds such) reads as an empty link list followed by its bytes as body.
struct RecordTextParts {
    std::string_view linkList;
    std::string_view body;
    bool hasBodyMark = false;
};
RecordTextParts splitRecordText(std::string_view text);

// The decimal digits of a record number, or nothing when they are not a number of 32 bits.
std::optional<std::uint32_t> parseRecordNumber(std::string_view digits);

// The entries in list order. Each entry is read up to its ending byte: KEY_END (then its
// CHILD_ENTRY_END) for a child, LINK_ENTRY_END for a cross-reference, or for a program entry,
// which begins with PROGRAM_ENTRY_START. A key that is no record number (a damaged one: other
// bytes among its digits, no digits, more than 32 bits) gives target 0, naming no record, and
// the entry still counts for the glyphs after it. Bytes after the last ending byte, or before a
// CHILD_ENTRY_END that follows no KEY_END, make no entry.
LinkList parseLinkList(std::string_view linkList);
std::string formatEntry(const LinkEntry& entry);
std::string formatLinkList(const LinkList& list);
// link list + BODY_MARK + body.
std::string makeRecordText(const LinkList& list, std::string_view body);

// The ordinal of the glyph at body[offset], or 0 when no glyph stands there.
int glyphOrdinal(std::string_view body, std::size_t offset);
// The body offset of the glyph with the ordinal, or nothing when the body has fewer.
std::optional<std::size_t> glyphOffset(std::string_view body, int ordinal);

// The entry an ordinal names, by the counting rule over parseLinkList's entries, in a whole
// RecordText; nothing when the link list has fewer entries of that class or the entry names no
// record.
std::optional<LinkEntry> entryOfOrdinal(std::string_view text, int ordinal);

}  // namespace qn
