/*
 * Splits a record's text at its BODY_MARK, reads and writes the link list before it, and ties body
 * glyphs to entries by counting. glyphOrdinal turns a body position into a signed ordinal,
 * entryOfOrdinal resolves it to an entry, and glyphOffset leads back to the position. Since only
 * the counts join the two halves, parseLinkList keeps an entry even for a damaged key, or later
 * glyphs would shift to wrong entries.
 */
#include "store/record_text.h"

#include <limits>

namespace qn {

namespace {

std::uint8_t at(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

bool isDigit(std::uint8_t b) {
    return b >= '0' && b <= '9';
}

}  // namespace

RecordTextParts splitRecordText(std::string_view text) {
    // Both parts are views into text, which must outlive them; a later BODY_MARK stays in the
    // body.
    const std::size_t mark = text.find(static_cast<char>(BODY_MARK));
    if (mark == std::string_view::npos) return {{}, text, false};
    return {text.substr(0, mark), text.substr(mark + 1), true};
}

std::optional<std::uint32_t> parseRecordNumber(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (!isDigit(at(digits, i))) return std::nullopt;
        value = value * 10 + (at(digits, i) - '0');
        // Checked at each digit, so the next times ten cannot wrap 64 bits: 4294967296 is refused
        // at its tenth digit.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

LinkList parseLinkList(std::string_view list) {
    LinkList entries;
    // A key that is no record number (not all digits, none, or more than 32 bits) names no
    // record: a guess at its digits could name another record, one a command would then change.
    auto number = [&](std::size_t start, std::size_t end) {
        return RecordNumber(parseRecordNumber(list.substr(start, end - start)).value_or(0));
    };
    std::size_t start = 0;  // where the entry being read began
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint8_t b = at(list, i);
        // PROGRAM_ENTRY_START counts only as an entry's first byte. The command then runs straight
        // to LINK_ENTRY_END, so a KEY_END inside it does not split it.
        if (i == start && b == PROGRAM_ENTRY_START) {
            const std::size_t end = list.find(static_cast<char>(LINK_ENTRY_END), i + 1);
            const std::size_t stop = end == std::string_view::npos ? list.size() : end;
            entries.push_back(
                {LinkKind::Program, NO_RECORD, std::string(list.substr(i + 1, stop - i - 1))});
            i = stop;
            start = stop + 1;
        } else if (b == KEY_END) {
            entries.push_back({LinkKind::Child, number(start, i), {}});
            // A missing CHILD_ENTRY_END is tolerated: the next entry then starts right after
            // KEY_END.
            if (i + 1 < list.size() && at(list, i + 1) == CHILD_ENTRY_END) ++i;
            start = i + 1;
        } else if (b == LINK_ENTRY_END) {
            entries.push_back({LinkKind::CrossReference, number(start, i), {}});
            start = i + 1;
        } else if (b == CHILD_ENTRY_END) {
            start = i + 1;  // a stray entry end: the bytes before it make no entry
        }
    }
    return entries;
}

std::string formatEntry(const LinkEntry& entry) {
    switch (entry.kind) {
        case LinkKind::Child:
            return std::to_string(entry.target.value) + static_cast<char>(KEY_END) +
                   static_cast<char>(CHILD_ENTRY_END);
        case LinkKind::CrossReference:
            return std::to_string(entry.target.value) + static_cast<char>(LINK_ENTRY_END);
        case LinkKind::Program:
            // Written unescaped: a LINK_ENTRY_END within the command would end the entry early
            // when read back.
            return static_cast<char>(PROGRAM_ENTRY_START) + entry.command +
                   static_cast<char>(LINK_ENTRY_END);
    }
    return {};
}

std::string formatLinkList(const LinkList& list) {
    std::string out;
    for (const LinkEntry& e : list) out += formatEntry(e);
    return out;
}

std::string makeRecordText(const LinkList& list, std::string_view body) {
    return formatLinkList(list) + static_cast<char>(BODY_MARK) + std::string(body);
}

int glyphOrdinal(std::string_view body, std::size_t offset) {
    if (offset >= body.size()) return 0;
    const int sign = ordinalSign(at(body, offset));
    if (sign == 0) return 0;
    int count = 0;
    // The glyph itself is counted, so in a body of 01 16 10 offset 2 gives -2.
    for (std::size_t i = 0; i <= offset; ++i)
        if (ordinalSign(at(body, i)) == sign) ++count;
    return sign * count;
}

std::optional<std::size_t> glyphOffset(std::string_view body, int ordinal) {
    if (ordinal == 0) return std::nullopt;
    const int sign = ordinal > 0 ? 1 : -1;
    int left = ordinal * sign;
    for (std::size_t i = 0; i < body.size(); ++i)
        if (ordinalSign(at(body, i)) == sign && --left == 0) return i;
    return std::nullopt;
}

std::optional<LinkEntry> entryOfOrdinal(std::string_view text, int ordinal) {
    if (ordinal == 0) return std::nullopt;
    const RecordTextParts parts = splitRecordText(text);
    int left = ordinal > 0 ? ordinal : -ordinal;
    for (const LinkEntry& entry : parseLinkList(parts.linkList)) {
        // The class test comes first, so other entries leave left alone. For -2 over child 12,
        // cross-reference 7 and a program, 12 is skipped, 7 brings left to 1 and the program is
        // returned.
        if ((entry.kind == LinkKind::Child) != (ordinal > 0) || --left > 0) continue;
        // Program entries carry NO_RECORD by design, so only the other kinds fail here.
        if (entry.kind != LinkKind::Program && entry.target == NO_RECORD) return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

}  // namespace qn
