/*
 * Turns the text of a record into its parts and back: a list of link entries, a BODY_MARK and the
 * body. parseLinkList and formatLinkList convert the list between bytes and LinkEntry values, and
 * makeRecordText puts list and body together again. A glyph in the body refers to its entry by a
 * signed ordinal: glyphOrdinal and glyphOffset go between position and ordinal, and entryOfOrdinal
 * finds the entry by counting end bytes in the raw text, without parsing the list.
 */
#include "text/record_text.h"

#include <limits>

namespace qn {

namespace {

// The cast to unsigned matters where char is signed: a byte above 127 would otherwise compare as a
// negative number.
std::uint8_t at(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

bool isDigit(std::uint8_t b) {
    return b >= '0' && b <= '9';
}

}  // namespace

RecordTextParts splitRecordText(std::string_view text) {
    // The first BODY_MARK divides the text and belongs to neither part. Without one, the list is
    // empty and the whole text goes into the second part.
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
        // The 64-bit value is tested after each digit, long before it could wrap itself:
        // 4294967295 is accepted, 4294967296 is refused.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

LinkList parseLinkList(std::string_view list) {
    LinkList entries;
    std::size_t i = 0;
    while (i < list.size()) {
        if (at(list, i) == PROGRAM_ENTRY_START) {
            const std::size_t end = list.find(static_cast<char>(LINK_ENTRY_END), i + 1);
            // A program entry with no end byte takes the rest of the list as its command.
            const std::size_t stop = end == std::string_view::npos ? list.size() : end;
            entries.push_back(
                {LinkKind::Program, 0, std::string(list.substr(i + 1, stop - i - 1))});
            i = stop + 1;
            continue;
        }
        std::size_t j = i;
        while (j < list.size() && isDigit(at(list, j))) ++j;
        // Digits that run to the end of the list have no end byte and are dropped, one per round.
        if (j == i || j == list.size()) {
            ++i;  // a byte that begins no entry
            continue;
        }
        // A number too large for 32 bits keeps its place in the list with target 0.
        const auto number = parseRecordNumber(list.substr(i, j - i)).value_or(0);
        if (at(list, j) == KEY_END) {
            entries.push_back({LinkKind::Child, number, {}});
            j += (j + 1 < list.size() && at(list, j + 1) == CHILD_ENTRY_END) ? 2 : 1;
        } else if (at(list, j) == LINK_ENTRY_END) {
            entries.push_back({LinkKind::CrossReference, number, {}});
            j += 1;
        }
        // Digits followed by neither end byte add no entry; the scan resumes at the byte that
        // stopped them.
        i = j;
    }
    return entries;
}

std::string formatEntry(const LinkEntry& entry) {
    switch (entry.kind) {
        case LinkKind::Child:
            return std::to_string(entry.target) + static_cast<char>(KEY_END) +
                   static_cast<char>(CHILD_ENTRY_END);
        case LinkKind::CrossReference:
            return std::to_string(entry.target) + static_cast<char>(LINK_ENTRY_END);
        case LinkKind::Program:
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

// With glyphs of sign +, -, + in the body, the third one has ordinal 2 and the second -1, as each
// sign is counted on its own.
int glyphOrdinal(std::string_view body, std::size_t offset) {
    if (offset >= body.size()) return 0;
    const int sign = ordinalSign(at(body, offset));
    if (sign == 0) return 0;
    int count = 0;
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

// A positive ordinal counts KEY_END bytes, a negative one LINK_ENTRY_END bytes, which
// cross-references and programs share. With 5 as a child and 7 as a cross-reference, -1 stops at
// the end byte of 7 and entryStart walks back to the 7.
std::optional<LinkEntry> entryOfOrdinal(std::string_view text, int ordinal) {
    if (ordinal == 0) return std::nullopt;
    const int n = ordinal > 0 ? ordinal : -ordinal;
    // The entry begins after the previous entry's last byte, or at the start of the text.
    auto entryStart = [&](std::size_t end) {
        std::size_t b = end;
        while (b > 0 && at(text, b - 1) != CHILD_ENTRY_END && at(text, b - 1) != LINK_ENTRY_END)
            --b;
        return b;
    };
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t b = at(text, i);
        if (b == BODY_MARK) break;
        if (ordinal > 0) {
            if (b == LINK_ENTRY_END) break;  // the child entries are over
            if (b != KEY_END || ++seen < n) continue;
            const std::size_t start = entryStart(i);
            const auto number = parseRecordNumber(text.substr(start, i - start));
            if (!number) return std::nullopt;
            return LinkEntry{LinkKind::Child, *number, {}};
        }
        if (b != LINK_ENTRY_END || ++seen < n) continue;
        const std::size_t start = entryStart(i);
        // An empty entry has start equal to i; it goes on to parseRecordNumber, which refuses
        // empty digits.
        if (start < i && at(text, start) == PROGRAM_ENTRY_START)
            return LinkEntry{LinkKind::Program, 0,
                             std::string(text.substr(start + 1, i - start - 1))};
        const auto number = parseRecordNumber(text.substr(start, i - start));
        if (!number) return std::nullopt;
        return LinkEntry{LinkKind::CrossReference, *number, {}};
    }
    return std::nullopt;
}

}  // namespace qn
