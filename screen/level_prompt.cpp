/*
 * Paints one of six fixed questions, then runs a key loop that echoes digits behind the text and
 * gathers them in a local string until Enter, Esc or an accepted A ends it. The wording and the
 * input column are chosen separately from the same form, so a reworded question needs its column
 * checked too. The cursor is shown only while the loop runs.
 */
#include "screen/level_prompt.h"

#include <string>

#include "screen/message_line.h"

namespace qn {

namespace {

// Keeps the number within 999, so std::stoi cannot overflow; further digits are ignored.
constexpr int MAX_DIGITS = 3;

// Questions start in column 2. The longest of those using 59 has 57 characters and ends in column
// 58; the print root question has 69 and ends in column 70.
int inputColumn(LevelForm form) {
    return form == LevelForm::PrintRoot ? 72 : 59;
}

bool acceptsAll(LevelForm form) {
    return form != LevelForm::ImportStart && form != LevelForm::PrintRoot;
}

}  // namespace

std::string_view levelPromptText(LevelForm form) {
    switch (form) {
        case LevelForm::Export:
            return "How many levels do you want exported (type [A] for all)?";
        case LevelForm::Import:
            return " How many levels do you want imported (type [A] for all)?";
        case LevelForm::Copy:
            return " How many levels do you want copied  (type [A] for all)?";
        case LevelForm::Print:
            return " How many levels do you want printed (type [A] for all)?";
        case LevelForm::ImportStart:
            return " How many 1000 bytes deep do you want to start importing?";
        case LevelForm::PrintRoot:
            return "How many levels above this level do you want the print root, 0 to 19?";
    }
    return "";
}

int ask_level_count(Console& console, LevelForm form) {
    showMessage(console, levelPromptText(form), MESSAGE_SHOW);
    const int column = inputColumn(form);
    const int foreground = console.pick(role::INPUT_TEXT);
    const int background = console.pickBackground(role::MESSAGE_BACKGROUND);
    std::string digits;
    int result = -1;
    console.showCursor(true);
    for (;;) {
        console.placeCursor(2, column + static_cast<int>(digits.size()));
        const KeyEvent k = console.readKey();
        const char c = k.extended() ? '\0' : static_cast<char>(k.code & 0xFF);
        if (k.code == key::ESC) break;
        if (k.code == key::ENTER) {
            result = digits.empty() ? 0 : std::stoi(digits);
            if (form != LevelForm::ImportStart && result > ALL_LEVELS) result = ALL_LEVELS;
            break;
        }
        // Tested before the plain-key filter, so a capital typed with Shift counts; it overrides
        // digits already typed.
        if ((c == 'A' || c == 'a') && acceptsAll(form)) {
            result = ALL_LEVELS;
            break;
        }
        if (k.kind != KIND_PLAIN) continue;  // a Shift keypad digit is a cursor key, not a digit
        if (c >= '0' && c <= '9' && digits.size() < MAX_DIGITS) {
            console.paint(std::string(1, c), 2, column + static_cast<int>(digits.size()),
                          background, foreground, RowBase::Screen);
            digits.push_back(c);
        } else if (k.code == key::BACKSPACE && !digits.empty()) {
            // Removed first, so size() points at the digit to blank: 12 becomes 1, and column 60
            // is cleared.
            digits.pop_back();
            console.paint(" ", 2, column + static_cast<int>(digits.size()), background, foreground,
                          RowBase::Screen);
        }
    }
    console.showCursor(false);
    return result;
}

}  // namespace qn
