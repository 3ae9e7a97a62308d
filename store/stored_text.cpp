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

bool has_body_mark(std::span<const std::uint8_t> text) {
    for (std::uint8_t b : text) {
        if (b == 0) return false;
        if (b == BODY_MARK) return true;
    }
    return false;
}

}  // namespace qn::stored_text
