/*
 * Lays out and paints one-line messages, and for some kinds waits for an answer. A message is
 * turned into a full-width line first, painted in one colour, and then its bracketed key names are
 * painted over it, so highlighting must come last and must get the very line that was painted.
 * Prompts and errors take shorter paths: a prompt keeps its letters and does not wait, while an
 * error is not highlighted and waits for one key.
 */
#include "screen/message_line.h"

#include <algorithm>

namespace qn {

namespace {

constexpr int FIRST_COLUMN = 2;
constexpr std::uint8_t END_BLOCK = 0xB2;  // dark shade

std::string capitals(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Also cuts: text beyond the width loses its end, and shorter text gets blanks that wipe the
// previous message.
std::string padded(std::string s) {
    s.resize(MESSAGE_WIDTH, ' ');
    return s;
}

std::uint8_t capital(std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// Expects letters already in capitals. A kind added here must be added to waits() as well, or
// showMessage returns 0 without reading a key; one added only there would take any nonzero key.
bool accepts(int kind, std::uint8_t c) {
    switch (kind) {
        case MESSAGE_YES_NO:
            return c == 'Y' || c == 'N' || c == 27;
        case MESSAGE_ENTER:
            return c == 13 || c == 27;
        case MESSAGE_CURRENT_BRANCH:
            return c == 'C' || c == 'B' || c == 27;
        case MESSAGE_APPEND_OVERWRITE:
            return c == 'A' || c == 'O' || c == 27;
        default:
            return true;
    }
}

bool waits(int kind) {
    return kind == MESSAGE_YES_NO || kind == MESSAGE_ENTER || kind == MESSAGE_CURRENT_BRANCH ||
           kind == MESSAGE_APPEND_OVERWRITE;
}

// Key names in square brackets stand out; a bracket left open runs to the end of the line.
void highlightKeyNames(Console& console, const std::string& line, int row) {
    const int foreground = console.pick(role::KEY_NAME_TEXT);
    const int background = console.pickBackground(role::KEY_NAME_BACKGROUND);
    // String index 0 is column 2: for [ENTER] at index 10, the closing bracket is at 16, so seven
    // characters are repainted from column 12.
    for (std::size_t open = line.find('['); open != std::string::npos;
         open = line.find('[', open + 1)) {
        const std::size_t close = line.find(']', open);
        const std::size_t end = close == std::string::npos ? line.size() : close + 1;
        console.paint(std::string_view(line).substr(open, end - open), row,
                      FIRST_COLUMN + static_cast<int>(open), background, foreground,
                      RowBase::Screen);
    }
}

// A text longer than the line (one built with a name or the system's words) loses the end of
// what comes before its key names, never the key names: from the first '[' (with the "Press"
// before it) the text stays whole.
std::string keepKeyNames(std::string s) {
    if (s.size() <= static_cast<std::size_t>(MESSAGE_WIDTH)) return s;
    std::size_t tail = s.find('[');
    if (tail == std::string::npos) return s;
    // Finds the last non-blank before the bracket; only PRESS in capitals, followed by at least
    // one blank, is kept with the key names, so the text must be capitalised beforehand.
    const std::size_t word = s.find_last_not_of(' ', tail == 0 ? 0 : tail - 1);
    if (word != std::string::npos && word + 1 < tail && word >= 4 &&
        s.compare(word - 4, 5, "PRESS") == 0)
        tail = word - 4;
    const std::string keys = s.substr(tail);
    // Two columns are reserved for the gap; if the key names cannot fit beside it, the text goes
    // back whole and padded() cuts its end.
    if (keys.size() + 2 > static_cast<std::size_t>(MESSAGE_WIDTH)) return s;
    // With 100 characters and PRESS at index 80, the kept tail is 20 long, so the head gets 56 and
    // the result is at most 78.
    std::string head = s.substr(0, std::min(tail, MESSAGE_WIDTH - keys.size() - 2));
    head.erase(head.find_last_not_of(' ') + 1);
    return head + "  " + keys;
}

}  // namespace

std::string messageLineText(std::string_view text, int kind) {
    std::string s = capitals(text);
    // Leading blanks would shift the centring. For a blank text the search gives npos, which min()
    // turns into the whole length.
    if (kind != MESSAGE_SHOW) s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    s = keepKeyNames(std::move(s));
    if (kind != MESSAGE_SHOW) {
        // Signed, because a text that could not be shortened makes this negative. A 40-character
        // text has 38 to spare and gets 19 blanks in front.
        const int room = MESSAGE_WIDTH - static_cast<int>(s.size());
        if (room > 2) s.insert(0, static_cast<std::size_t>(room / 2), ' ');
    }
    return padded(std::move(s));
}

int showMessage(Console& console, std::string_view text, int kind) {
    const int row = kind == MESSAGE_ROW1 ? 1 : 2;
    const std::string line = messageLineText(text, kind);
    console.paint(line, row, FIRST_COLUMN, console.pickBackground(role::MESSAGE_BACKGROUND),
                  console.pick(role::MESSAGE_TEXT), RowBase::Screen);
    if (kind == MESSAGE_BANNER) {
        const std::string block(1, static_cast<char>(END_BLOCK));
        const int foreground = console.pick(role::KEY_NAME_TEXT);
        const int background = console.pickBackground(role::BANNER_BLOCK_BACKGROUND);
        console.paint(block, row, FIRST_COLUMN, background, foreground, RowBase::Screen);
        console.paint(block, row, FIRST_COLUMN + MESSAGE_WIDTH - 1, background, foreground,
                      RowBase::Screen);
    }
    highlightKeyNames(console, line, row);

    if (!waits(kind)) {
        if (kind == MESSAGE_BANNER) console.flush();
        return 0;
    }
    for (;;) {
        // Capitalised before the test, so y answers as Y; keys that do not fit the kind are
        // discarded and the wait goes on.
        const std::uint8_t c = capital(console.readChar());
        if (c != 0 && accepts(kind, c)) return c;
    }
}

void showPrompt(Console& console, std::string_view text) {
    // Not shortened around its key names as messages are: whatever lies past 78 characters is
    // lost, key names included.
    const std::string line = padded(std::string(text));
    console.paint(line, 2, FIRST_COLUMN, console.pickBackground(role::MESSAGE_BACKGROUND),
                  console.pick(role::MESSAGE_TEXT), RowBase::Screen);
    highlightKeyNames(console, line, 2);
}

void showError(Console& console, std::string_view text) {
    console.paint(padded(keepKeyNames(capitals(text))), 2, FIRST_COLUMN,
                  console.pickBackground(role::ERROR_BACKGROUND), console.pick(role::ERROR_TEXT),
                  RowBase::Screen);
    // A whole key, so that an extended key leaves no scan code behind for the next reader.
    console.readKey();
}

void showBanner(Console& console, std::string_view text) {
    showMessage(console, text, MESSAGE_BANNER);
}

}  // namespace qn
