/*
 * Paints the two status bars on screen rows 1 and 2 and the gauge of record size down column 80.
 * drawStatusLine1 and drawStatusLine2 lay down a whole row and then call the small field painters,
 * which can also be called alone to refresh one field. Nothing is remembered between calls: what
 * to show comes from the ViewState and CursorState passed in. The fields sit at fixed columns and
 * overwrite their old cells, so the widths of texts and blanks must agree.
 */
#include "text/status_lines.h"

#include <algorithm>
#include <string>

#include "screen/cp437.h"
#include "text/record_text.h"

namespace qn {

namespace {

constexpr int STATUS_BACKGROUND = 7;  // light grey in every mode
constexpr int GAUGE_COLUMN = 80;
constexpr int GAUGE_TOP = 3;
constexpr int GAUGE_CELLS = 23;
// Between the file name (columns 8-16) and the title.
constexpr std::string_view READ_ONLY_MARK = "READ ONLY";
constexpr int READ_ONLY_COLUMN = 18;

// The row comes before the column in these arguments. RowBase::Screen is passed for each bar text,
// so the callers give screen rows.
void paintOnBar(Console& console, std::string_view s, int row, int column, int foreground) {
    console.paint(s, row, column, STATUS_BACKGROUND, foreground, RowBase::Screen);
}

// 79 cells, not 80, since column 80 belongs to the gauge.
void blankBar(Console& console, int row) {
    paintOnBar(console, std::string(79, ' '), row, 1, console.pick(role::STATUS_TEXT));
}

// A number after clearing four cells, or "ROOT" for 0.
void drawField(Console& console, int column, int value) {
    // Without the clearing, 12 painted over 345 would read 125. Four cells also just hold "ROOT".
    const int fg = console.pick(role::STATUS_TEXT);
    paintOnBar(console, "    ", 1, column, fg);
    paintOnBar(console, value == 0 ? std::string("ROOT") : std::to_string(value), 1, column, fg);
}

}  // namespace

// The row is blanked before the test, so hiding the status line also wipes what stood there. The
// labels end right where their values start: "Level:" fills columns 51-56 and its field begins at
// 57.
void drawStatusLine1(Console& console, const ViewState& state) {
    blankBar(console, 1);
    if (!state.statusLineShown) return;
    const int fg = console.pick(role::STATUS_TEXT);
    paintOnBar(console, "File: ", 1, 2, fg);
    show_document_name(console, state);
    paintOnBar(console, "QUILLNEST", 1, 29, console.pick(role::status::PROGRAM_NAME_TEXT));
    paintOnBar(console, "Level:", 1, 51, fg);
    drawLevelField(console, state);
    paintOnBar(console, "Path Length:", 1, 64, fg);
    drawPathLengthField(console, state);
}

void drawLevelField(Console& console, const ViewState& state) {
    if (state.statusLineShown) drawField(console, 57, state.level);
}

void drawPathLengthField(Console& console, const ViewState& state) {
    if (state.statusLineShown) drawField(console, 76, state.pathLength);
}

// Shows the last part of the path, cut to the nine cells of columns 8-16 and in capitals; only a-z
// are changed, other bytes stay as they are.
void show_document_name(Console& console, const ViewState& state) {
    if (!state.statusLineShown) return;
    std::string_view name = state.documentName;
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    std::string shown = file_name_for_screen(name).substr(0, 9);
    for (char& c : shown)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const int fg = console.pick(role::status::DOCUMENT_NAME_TEXT);
    const int bg = console.pick(role::status::DOCUMENT_NAME_BACKGROUND);
    // The nine cells are cleared first so that a shorter name leaves no tail of the one before.
    console.paint(std::string(9, ' '), 1, 8, bg, fg, RowBase::Screen);
    console.paint(shown, 1, 8, bg, fg, RowBase::Screen);
    // When the document is writable the same nine cells are painted blank, which removes a mark
    // left by a document shown earlier.
    if (state.readOnly)
        console.paint(READ_ONLY_MARK, 1, READ_ONLY_COLUMN,
                      console.pick(role::status::READ_ONLY_BACKGROUND), fg, RowBase::Screen);
    else
        paintOnBar(console, std::string(READ_ONLY_MARK.size(), ' '), 1, READ_ONLY_COLUMN, fg);
}

// The fill must come first, as it wipes the row. That includes a size warning, which is not
// painted again here.
void drawStatusLine2(Console& console, const ViewState& state, const CursorState& cursor) {
    if (!state.statusLineShown) {
        blankBar(console, 2);
        return;
    }
    paintOnBar(console, std::string(79, ' '), 2, 1, console.pick(role::status::BAR_FILL_TEXT));
    showPosition(console, state, cursor);
    paintOnBar(console, std::string(12, ' '), 2, 16, console.pick(role::STATUS_TEXT));
    drawPathIndicator(console, state);
    drawModeIndicator(console, state, cursor.mode);
    // The hint and its blank are both 13 cells wide, columns 64-76, so opening the menu removes it
    // fully.
    paintOnBar(console, state.menuOpen ? std::string(13, ' ') : std::string("[Esc]-To Menu"), 2, 64,
               console.pick(role::KEY_NAME_TEXT));
}

// The position has eight cells, columns 2-9, cleared before each new value. The text is line,
// colon, column, as in "12:40".
void showPosition(Console& console, const ViewState& state, const CursorState& cursor) {
    if (state.statusLineShown) {
        const int fg = console.pick(role::STATUS_TEXT);
        paintOnBar(console, std::string(8, ' '), 2, 2, fg);
        paintOnBar(console, std::to_string(cursor.lineNumber) + ":" + std::to_string(cursor.column),
                   2, 2, fg);
    }
    // The cursor is placed even when the status line is hidden. Unlike the bar rows, its row is
    // shifted by the window offset.
    console.placeCursor(cursor.row + console.windowOffset(), cursor.column + 2);
}

// The blank is as long as "OVERWRITE", so leaving that mode erases the whole word.
void drawModeIndicator(Console& console, const ViewState& state, int mode) {
    if (!state.statusLineShown) return;
    paintOnBar(console, mode == OVERWRITE_MODE ? "OVERWRITE" : "         ", 2, 51,
               console.pick(role::STATUS_TEXT));
}

void drawPathIndicator(Console& console, const ViewState& state) {
    if (!state.statusLineShown) return;
    paintOnBar(console, state.pathBShown ? "PATH B" : "      ", 2, 33,
               console.pick(role::status::PATH_B_TEXT));
}

// Returns false when the text is over capacity, whether or not the status line is shown, so the
// result can be used without the display.
bool drawSizeIndicator(Console& console, const ViewState& state, const CursorState& cursor,
                       int textLength) {
    const SizeState size = sizeStateOf(textLength);
    if (state.statusLineShown) {
        const int fg = console.pick(role::status::SIZE_TEXT);
        if (size == SizeState::OverCapacity)
            console.paint("WARNING: SIZE LIMIT", 2, 61,
                          console.pickBackground(role::status::SIZE_LIMIT_BACKGROUND), fg,
                          RowBase::Screen);
        else if (size == SizeState::NearLimit)
            console.paint("NEAR SIZE LIMIT    ", 2, 61,
                          console.pickBackground(role::status::NEAR_SIZE_LIMIT_BACKGROUND), fg,
                          RowBase::Screen);
        else if (size == SizeState::ClearIndicator)
            drawStatusLine2(console, state, cursor);
    }
    return size != SizeState::OverCapacity;
}

// The cast to double comes before the division, which would otherwise give 0 for a text below
// capacity. Fractions are dropped: half the capacity is 11.5 cells and shows 11. The clamp keeps a
// text over capacity at 23.
int gaugeCells(int textLength) {
    const double share = static_cast<double>(textLength) / RECORD_TEXT_CAPACITY * GAUGE_CELLS;
    return std::clamp(static_cast<int>(share), 0, GAUGE_CELLS);
}

// Fills from the bottom up: with 11 cells filled, rows 25 to 15 are filled and rows 14 to 3 empty.
// All 23 cells are painted each time, so a shrinking text needs no clearing first.
void drawGauge(Console& console, int textLength) {
    const bool colour = console.displayMode() == MODE_COLOUR;
    const int filled = gaugeCells(textLength);
    const int fg = console.pick(role::gauge::TEXT);
    // Modes other than colour use different characters for filled and empty cells, so the two
    // differ by more than their background.
    const char fill = static_cast<char>(colour ? 0xB0 : 0xB3);
    const char empty = static_cast<char>(colour ? ' ' : 0xB0);
    const int lastRow = GAUGE_TOP + GAUGE_CELLS - 1;  // row 25
    for (int i = 0; i < GAUGE_CELLS; ++i) {
        const int row = lastRow - i;
        if (i < filled) {
            // The topmost filled cell has a character of its own to mark the level; with one cell
            // filled, that is the cell in row 25.
            const char ch = i == filled - 1 ? static_cast<char>(0xDF) : fill;
            console.paint(std::string_view(&ch, 1), row, GAUGE_COLUMN,
                          console.pick(role::gauge::FILLED_BACKGROUND), fg, RowBase::Screen);
        } else {
            console.paint(std::string_view(&empty, 1), row, GAUGE_COLUMN,
                          console.pick(role::gauge::EMPTY_BACKGROUND), fg, RowBase::Screen);
        }
    }
}

}  // namespace qn
