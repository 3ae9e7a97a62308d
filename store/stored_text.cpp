#include "store/stored_text.h"

#include <algorithm>

namespace qn::stored_text {

std::vector<RecordNumber> child_numbers(std::span<const std::uint8_t> text) {
    std::vector<RecordNumber> numbers;
    std::uint64_t value = 0;
    bool inDigits = true;  // still reading the entry's leading digits
    for (std::uint8_t b : text) {
        if (b == 0 || b == BODY_MARK) break;
        if (b == KEY_END) {
            numbers.push_back(RecordNumber(static_cast<std::uint32_t>(value)));
        }
        if (b == KEY_END || b == CHILD_ENTRY_END || b == LINK_ENTRY_END) {
            value = 0;
            inDigits = true;
        } else if (inDigits && b >= '0' && b <= '9') {
            value = std::min<std::uint64_t>(value * 10 + (b - '0'), UINT32_MAX);
        } else {
            inDigits = false;
        }
    }
    return numbers;
}

RecordNumber child_number(std::span<const std::uint8_t> text, int k) {
    auto numbers = child_numbers(text);
    if (k < 1 || k > static_cast<int>(numbers.size())) return NO_RECORD;
    return numbers[k - 1];
}

std::vector<RecordNumber> linked_numbers(std::span<const std::uint8_t> text) {
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    const auto mark = std::find(text.begin(), end, BODY_MARK);
    if (mark == end) return {};
    std::size_t childGlyphs = 0, otherGlyphs = 0;
    for (auto b = mark + 1; b != end; ++b) {
        childGlyphs += *b == CHILD_GLYPH;
        otherGlyphs += *b == XREF_GLYPH || *b == PROGRAM_GLYPH;
    }
    std::vector<RecordNumber> numbers = child_numbers(text);
    numbers.resize(std::min(numbers.size(), childGlyphs));
    // The entries ended by LINK_ENTRY_END, each from the end of the entry before it.
    std::size_t others = 0;
    auto start = text.begin();
    for (auto b = text.begin(); b != mark && others < otherGlyphs; ++b) {
        if (*b == CHILD_ENTRY_END) start = b + 1;
        if (*b != LINK_ENTRY_END) continue;
        ++others;
        std::uint64_t value = 0;
        bool digits = start != b && *start != PROGRAM_ENTRY_START;
        for (auto d = start; d != b && digits; ++d) {
            digits = *d >= '0' && *d <= '9';
            value = std::min<std::uint64_t>(value * 10 + (*d - '0'), UINT32_MAX);
        }
        if (digits) numbers.push_back(RecordNumber(static_cast<std::uint32_t>(value)));
        start = b + 1;
    }
    return numbers;
}

bool has_body_mark(std::span<const std::uint8_t> text) {
    for (std::uint8_t b : text) {
        if (b == 0) return false;
        if (b == BODY_MARK) return true;
    }
    return false;
}

}  // namespace qn::stored_text
