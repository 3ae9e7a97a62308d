// The record text as the editor sees it: its bytes and link list are the store's
// (store/record_text.h); here are the limits the editing engine works to.
#pragma once

#include "store/record_text.h"

namespace qn {

// Capacity, counted on the whole text with its terminator.
inline constexpr int RECORD_TEXT_CAPACITY = 15000;
inline constexpr int NEAR_CAPACITY = 14900;      // "NEAR SIZE LIMIT" from here
inline constexpr int INDICATOR_CLEARED = 14810;  // below NEAR_CAPACITY: the indicator is removed

// Positions of a body line, its line end included; a full line holds 75 characters.
inline constexpr int LINE_WIDTH = 76;
inline constexpr int LINE_CHARACTERS = LINE_WIDTH - 1;

// The byte that ends a body line while the text is edited.
constexpr bool isLineEnd(std::uint8_t b) {
    return b == SOFT_BREAK || b == HARD_BREAK || b == END_MARK;
}
// What a line starts after, walking left through the body.
constexpr bool isLineStartBoundary(std::uint8_t b) {
    return b == SOFT_BREAK || b == HARD_BREAK || b == BODY_MARK;
}

enum class SizeState {
    Normal,          // below 14810
    ClearIndicator,  // 14810 up to 14900: redraw the status line to remove an old indicator
    NearLimit,       // 14900 to 15000
    OverCapacity,    // above 15000: typing is refused except Backspace
};

constexpr SizeState sizeStateOf(int countWithTerminator) {
    if (countWithTerminator > RECORD_TEXT_CAPACITY) return SizeState::OverCapacity;
    if (countWithTerminator >= NEAR_CAPACITY) return SizeState::NearLimit;
    if (countWithTerminator >= INDICATOR_CLEARED) return SizeState::ClearIndicator;
    return SizeState::Normal;
}

}  // namespace qn
