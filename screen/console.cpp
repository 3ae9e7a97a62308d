/*
 * Draws text screens into a grid of cells in memory and reads the keyboard as events or single
 * characters. Painting changes only the grid; flush hands it to the backend with the cursor, and
 * readKey does so before it waits. writeText and clearWindow use the current window and colours,
 * while paint and its relatives take their place and colours as arguments. Window rows become
 * screen rows by adding windowOffset_.
 */
#include "screen/console.h"

#include <algorithm>
#include <array>

namespace qn {

namespace {

// The keypad keys the BIOS reports as digits or a point while Shift is held.
constexpr std::array<std::uint16_t, 10> SHIFTED_KEYPAD_CODES = {
    0x4737, 0x4838, 0x4939, 0x4B34, 0x4D36, 0x4F31, 0x5032, 0x5133, 0x5230, 0x532E};

// The record text columns: the edges (1, 2, 79, 80) belong to border and gauge.
constexpr int TEXT_FIRST_COLUMN = 3;
constexpr int TEXT_LAST_COLUMN = 78;

// CellGrid::at does not check its arguments, so rows off the screen move to the nearest edge; code
// that should draw nothing there must test the range first.
int clampRow(int row) {
    return std::clamp(row, 1, SCREEN_ROWS);
}
int clampColumn(int column) {
    return std::clamp(column, 1, SCREEN_COLUMNS);
}

}  // namespace

// Foreground 15 on background 1 gives 0x1F; on background 10 it gives 0xAF, which is background 2
// with the blink bit.
std::uint8_t cellAttribute(int foreground, int background) {
    if (background < 0 || background > 15) background = 0;
    // Backgrounds 8-15 land on bit 7, which is the blink bit.
    return static_cast<std::uint8_t>((foreground & 0x0F) | (background << 4));
}

Console::Console(ConsoleBackend& backend) : backend_(backend) {}

int Console::pick(int colourValue, int monochromeValue) const {
    if (mode_ == MODE_COLOUR) return colourValue;
    // A monochrome 15 is lowered to 7, so RECORD_TEXT {15, 15} is 15 with colours and 7 without;
    // pickBackground has no such step.
    return monochromeValue == 15 ? 7 : monochromeValue;
}

int Console::pickBackground(int colourValue, int monochromeValue) const {
    return mode_ == MODE_COLOUR ? colourValue : monochromeValue;
}

int Console::textWindowBackground() const {
    return pickBackground(role::TEXT_WINDOW_BACKGROUND);
}

void Console::setWindowGeometry(int offset, int rows) {
    windowOffset_ = offset;
    windowRows_ = rows;
}

void Console::setWindow(int top, int left, int bottom, int right) {
    top = clampRow(top);
    // A bottom above top shrinks the window to one row: setWindow(5, 2, 3, 79) covers row 5 only.
    bottom = std::max(top, clampRow(bottom));
    left = clampColumn(left);
    right = std::max(left, clampColumn(right));
    winTop_ = top;
    winLeft_ = left;
    winBottom_ = bottom;
    winRight_ = right;
    setTextPosition(1, 1);
}

void Console::editWindow() {
    setWindow(1, 2, SCREEN_ROWS, 79);
}

void Console::clearWindow() {
    const Cell blank{' ', cellAttribute(textColour_, background_)};
    for (int r = winTop_; r <= winBottom_; ++r)
        for (int c = winLeft_; c <= winRight_; ++c) grid_.at(r, c) = blank;
    setTextPosition(1, 1);
}

void Console::clearWindowRows(int first, int last) {
    // No rows, or rows below the screen: nothing to clear (clamping would hit row 25).
    const int top = std::max(first + windowOffset_, 1);
    const int bottom = std::min(last + windowOffset_, SCREEN_ROWS);
    if (top <= bottom) {
        setWindow(top, 2, bottom, 79);
        clearWindow();
    }
    // The edit window is set even when nothing was cleared, so a caller's own window does not
    // survive this call.
    editWindow();
}

void Console::clearScreen() {
    grid_.fill(Cell{' ', cellAttribute(textColour_, background_)});
    setTextPosition(1, 1);
}

void Console::setTextColour(int colour) {
    textColour_ = colour;
}

void Console::setBackground(int colour) {
    background_ = colour;
}

void Console::setPosition(int windowRow, int column) {
    // The offset counts from screen row 1, so this relies on a window starting there, as
    // editWindow sets: with offset 2, position (1, 2) is then screen row 3, column 3.
    setTextPosition(windowRow + windowOffset_, column);
}

void Console::setTextPosition(int row, int column) {
    // The position is kept unclamped and only the cursor is held inside the window, so writeText
    // can drop text past the edge instead of piling it on the last column.
    posRow_ = row;
    posColumn_ = column;
    const int screenRow = winTop_ + posRow_ - 1;
    const int screenColumn = winLeft_ + posColumn_ - 1;
    cursor_.row = std::clamp(screenRow, winTop_, winBottom_);
    cursor_.column = std::clamp(screenColumn, winLeft_, winRight_);
}

void Console::writeText(std::string_view s) {
    const int row = winTop_ + posRow_ - 1;
    const std::uint8_t attr = cellAttribute(textColour_, background_);
    int column = posColumn_;
    for (char ch : s) {
        const int screenColumn = winLeft_ + column - 1;
        // Line wrap is off: what passes the window's right edge is dropped.
        if (row >= winTop_ && row <= winBottom_ && screenColumn >= winLeft_ &&
            screenColumn <= winRight_)
            grid_.at(row, screenColumn) = Cell{static_cast<std::uint8_t>(ch), attr};
        ++column;
    }
    setTextPosition(posRow_, column);
}

void Console::paint(std::string_view s, int row, int column, int background, int foreground,
                    RowBase rowBase) {
    if (rowBase == RowBase::Window) row += windowOffset_;
    row = clampRow(row);
    // Only the start is clamped: text starting left of column 1 shifts right as a whole, while a
    // tail past column 80 is cut.
    column = clampColumn(column);
    const std::uint8_t attr = cellAttribute(foreground, background);
    for (char ch : s) {
        if (column > SCREEN_COLUMNS) break;
        grid_.at(row, column++) = Cell{static_cast<std::uint8_t>(ch), attr};
    }
}

void Console::paintToEnd(std::string_view s, int row, int column, int background, int foreground,
                         RowBase rowBase) {
    paint(s, row, column, background, foreground, rowBase);
    if (rowBase == RowBase::Window) row += windowOffset_;
    row = clampRow(row);
    // Ten characters from column 3 leave blanks from 13 to 79, in the window's background rather
    // than the text's.
    const int from = clampColumn(column) + static_cast<int>(s.size());
    const Cell blank{' ', cellAttribute(foreground, textWindowBackground())};
    for (int c = from; c <= 79; ++c) grid_.at(row, c) = blank;
}

void Console::fillRow(int windowRow, int column, int background, int foreground) {
    if (background >= 8) background = 0;
    const int row = windowRow + windowOffset_;
    if (row < 1 || row > SCREEN_ROWS) return;  // a row off the screen is not row 25
    const Cell blank{' ', cellAttribute(foreground, background)};
    for (int c = std::max(column, 1); c <= TEXT_LAST_COLUMN; ++c) grid_.at(row, c) = blank;
}

void Console::scrollUp() {
    // Going downwards reads each row before it is overwritten; with offset 2, rows 4 to 25 move to
    // 3 to 24.
    for (int r = windowOffset_ + 2; r <= SCREEN_ROWS; ++r)
        for (int c = TEXT_FIRST_COLUMN; c <= TEXT_LAST_COLUMN; ++c)
            grid_.at(r - 1, c) = grid_.at(r, c);
    const Cell blank{' ', cellAttribute(15, textWindowBackground())};
    for (int c = TEXT_FIRST_COLUMN; c <= TEXT_LAST_COLUMN; ++c) grid_.at(SCREEN_ROWS, c) = blank;
}

void Console::scrollDown(int windowRow) {
    const int top = std::max(windowRow + windowOffset_, 1);
    // Runs from the bottom up so that no row is overwritten before it is copied. Row 25 is lost,
    // and the top row keeps its old text until it is repainted.
    for (int r = SCREEN_ROWS - 1; r >= top; --r)
        for (int c = TEXT_FIRST_COLUMN; c <= TEXT_LAST_COLUMN; ++c)
            grid_.at(r + 1, c) = grid_.at(r, c);
}

void Console::drawBorder(bool halfScreen, bool acrossRow8) {
    if (mode_ == MODE_COLOUR) return;
    const Cell shade{0xB0, cellAttribute(7, 0)};
    for (int r = 3; r <= SCREEN_ROWS; ++r) {
        grid_.at(r, 1) = shade;
        grid_.at(r, SCREEN_COLUMNS) = shade;
    }
    if (halfScreen && acrossRow8)
        for (int c = 2; c <= 79; ++c) grid_.at(8, c) = shade;
}

void Console::paintAttr(int row, int column, int width, std::uint8_t attr) {
    if (row < 1 || row > SCREEN_ROWS) return;
    // The width counts from the column as given, so column -1 with width 5 touches columns 1 to 3.
    for (int c = std::max(column, 1); c < column + width && c <= SCREEN_COLUMNS; ++c)
        grid_.at(row, c).attr = attr;
}

void Console::setCursorShape(int mode) {
    cursor_.shape = mode < 0 ? -1 : 1;
}

void Console::showCursor(bool on) {
    cursor_.visible = on;
}

void Console::placeCursor(int row, int column) {
    // The text position stays where it was, so the next writeText takes the cursor back there.
    cursor_.row = clampRow(row);
    cursor_.column = clampColumn(column);
}

KeyEvent Console::readKey() {
    if (pendingKey_) {
        const KeyEvent k = *pendingKey_;
        pendingKey_.reset();
        return k;
    }
    flush();
    KeyEvent k = backend_.waitKey();
    // Clearing the low byte drops the digit and keeps the scan code: 0x4737 becomes 0x4700.
    if (k.kind == KIND_SHIFT && std::find(SHIFTED_KEYPAD_CODES.begin(), SHIFTED_KEYPAD_CODES.end(),
                                          k.code) != SHIFTED_KEYPAD_CODES.end())
        k.code &= 0xFF00;
    return k;
}

bool Console::keyWaiting() {
    return pendingKey_.has_value() || backend_.keyWaiting();
}

std::uint8_t Console::readChar() {
    if (pendingKey_) {
        const std::uint8_t scan = pendingKey_->scan();
        pendingKey_.reset();
        return scan;
    }
    const KeyEvent k = readKey();
    if (k.extended()) {
        // An extended key takes two calls: 0 now, then its scan code from pendingKey_ without
        // waiting.
        pendingKey_ = k;
        return 0;
    }
    return static_cast<std::uint8_t>(k.code & 0xFF);
}

void Console::discardTypeAhead() {
    // Without this, the scan code of a half-read key would still arrive as a character afterwards.
    pendingKey_.reset();
    while (backend_.keyWaiting()) backend_.waitKey();
}

void Console::flush() {
    backend_.present(grid_, cursor_);
}

}  // namespace qn
