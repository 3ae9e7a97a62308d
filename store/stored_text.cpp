/*
 * Reads record numbers out of a stored text without changing it or keeping state between calls.
 * The child and glyph lookups cut the text at its first NUL and hand it to the shared parser,
 * which splits off the link list. The cross-reference scan walks the raw bytes itself instead, so
 * it also works on a text that has no body mark.
 */
#include "store/stored_text.h"

#include <algorithm>
#include <string_view>

namespace qn::stored_text {

namespace {

std::string_view up_to_nul(std::span<const std::uint8_t> text) {
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    return {reinterpret_cast<const char*>(text.data()),
            static_cast<std::size_t>(end - text.begin())};
}

}  // namespace

std::vector<RecordNumber> child_numbers(std::span<const std::uint8_t> text) {
    std::vector<RecordNumber> numbers;
    for (const LinkEntry& e : parseLinkList(splitRecordText(up_to_nul(text)).linkList))
        if (e.kind == LinkKind::Child) numbers.push_back(e.target);
    return numbers;
}

RecordNumber child_number(std::span<const std::uint8_t> text, int k) {
    auto numbers = child_numbers(text);
    // k counts from 1: with three children, 3 reads numbers[2], while 0 and 4 give NO_RECORD.
    if (k < 1 || k > static_cast<int>(numbers.size())) return NO_RECORD;
    return numbers[k - 1];
}

std::vector<RecordNumber> linked_numbers(std::span<const std::uint8_t> text) {
    const RecordTextParts parts = splitRecordText(up_to_nul(text));
    if (!parts.hasBodyMark) return {};
    std::size_t childGlyphs = 0, otherGlyphs = 0;
    for (char c : parts.body) {
        const int sign = ordinalSign(static_cast<std::uint8_t>(c));
        // The sign separates the two glyph kinds: positive is matched with child entries, negative
        // with the others.
        childGlyphs += sign > 0;
        otherGlyphs += sign < 0;
    }
    std::vector<RecordNumber> children, others;
    for (const LinkEntry& e : parseLinkList(parts.linkList)) {
        if (e.kind == LinkKind::Child) {
            if (children.size() < childGlyphs) children.push_back(e.target);
        } else if (otherGlyphs > 0) {
            // The glyph is used up even when its entry gives no number; otherwise a program entry
            // would pass its glyph on to a later cross-reference.
            --otherGlyphs;
            // Only cross-references give a number; an entry naming no record leads nowhere.
            if (e.kind == LinkKind::CrossReference && e.target != NO_RECORD)
                others.push_back(e.target);
        }
    }
    children.insert(children.end(), others.begin(), others.end());
    return children;
}

std::vector<RecordNumber> cross_reference_numbers(std::span<const std::uint8_t> text) {
    std::vector<RecordNumber> numbers;
    std::uint64_t value = 0;
    bool digits = false, other = false;  // what the entry so far holds
    for (std::uint8_t b : text) {
        if (b == 0 || b == BODY_MARK) break;
        if (b == KEY_END || b == CHILD_ENTRY_END || b == LINK_ENTRY_END) {
            if (b == LINK_ENTRY_END && digits && !other)
                numbers.push_back(RecordNumber(static_cast<std::uint32_t>(value)));
            value = 0;
            digits = other = false;
        } else if (b >= '0' && b <= '9') {
            // Holding the value at UINT32_MAX keeps a long run of digits from wrapping round to a
            // small number that could name another record.
            value = std::min<std::uint64_t>(value * 10 + (b - '0'), UINT32_MAX);
            digits = true;
        } else {
            other = true;
        }
    }
    return numbers;
}

bool has_body_mark(std::span<const std::uint8_t> text) {
    return splitRecordText(up_to_nul(text)).hasBodyMark;
}

}  // namespace qn::stored_text
