/*
 * Paints the map in layers over an 80x25 text grid, later paint covering earlier. Text and single
 * characters go through put, which cuts them at the right edge and turns layout columns into the
 * console's. drawFrame comes first, and the parent, current and child lines then fill its boxes.
 * scrolledChild and listBox paint over the lower part of the screen, so a caller leaves either by
 * calling drawLowerFrame and then filling in ordinals and windows again. body_lines and
 * line_around cut a body into the lines shown, as views into the caller's text.
 */
#include "output/map_screen.h"

#include <algorithm>
#include <string>

#include "output/map_view.h"
#include "text/record_text.h"

namespace qn {

namespace {

// Code page 437 frame characters.
constexpr std::uint8_t D_TOP_LEFT = 201, D_TOP_RIGHT = 187, D_BOTTOM_LEFT = 200,
                       D_BOTTOM_RIGHT = 188, D_HORIZONTAL = 205, D_VERTICAL = 186, D_TEE_DOWN = 203,
                       D_TEE_UP = 202, D_TEE_DOWN_SINGLE = 209, S_VERTICAL = 179,
                       S_HORIZONTAL = 196, S_TEE_UP = 193, DS_TEE_DOWN = 210, DS_TEE_UP = 208;

// The three windows and two separators fill the row exactly: 3 * 26 + 2 = 80. Window 1 covers
// columns 27 to 52, between the separators at 26 and 53. The other tables are fixed offsets from
// each left edge: 3 for the word, 9 for the ordinal and 12 for the connector, so a change of width
// must move them all together.
constexpr int WINDOW_LEFT[MAP_WINDOWS] = {0, 27, 54};
constexpr int BRANCH_COLUMNS[MAP_WINDOWS] = {12, 39, 66};
constexpr int CHILD_WORD_COLUMN[MAP_WINDOWS] = {3, 30, 57};
constexpr int ORDINAL_COLUMN[MAP_WINDOWS] = {9, 36, 63};
constexpr int WINDOW_SEPARATORS[2] = {26, 53};

// The cast makes the comparison independent of whether plain char is signed.
bool isBreak(char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b == SOFT_BREAK || b == HARD_BREAK;
}

}  // namespace

MapColours::MapColours(const Console& console) : bw(console.displayMode() != MODE_COLOUR) {
    screen = bw ? 0 : 3;
    text = bw ? 7 : 15;
    parentBox = bw ? 0 : 7;
    parentText = bw ? 7 : 0;
    frame = bw ? 7 : 15;
    currentBox = bw ? 0 : 1;
    const int windows[MAP_WINDOWS] = {2, 5, 4};
    const int highlights[MAP_WINDOWS] = {10, 13, 12};
    for (int w = 0; w < MAP_WINDOWS; ++w) {
        window[w] = bw ? 0 : windows[w];
        highlight[w] = bw ? 7 : highlights[w];
    }
    highlightText = bw ? 0 : 15;
    scrollText = bw ? 0 : 15;
}

// Without colours the windows' own ground is 0, the same as the screen, so a selection shows only
// by turning to 7 with scrollText 0 on it.
int MapColours::selectedBackground(int w) const {
    return bw ? 7 : window[w];
}

// Takes a column from 0 and passes column + 1, since the console counts from 1. Text starting at
// column 70 keeps its first 10 characters; a start at 80 or beyond paints nothing, which also
// keeps the subtraction below positive.
void MapScreen::put(std::string_view s, int row, int column, int background, int foreground) {
    if (column >= SCREEN_COLUMNS) return;
    s = s.substr(0, static_cast<std::size_t>(SCREEN_COLUMNS - column));
    console_.paint(s, row, column + 1, background, foreground, RowBase::Screen);
}

void MapScreen::putChar(std::uint8_t c, int row, int column, int background, int foreground) {
    const char ch = static_cast<char>(c);
    put(std::string_view(&ch, 1), row, column, background, foreground);
}

void MapScreen::doubleBox(int top, int bottom, int background, std::string_view title) {
    const MapColours& c = colours_;
    const std::string bar(78, static_cast<char>(D_HORIZONTAL));
    for (int row = top; row <= bottom; ++row) {
        const bool edge = row == top || row == bottom;
        put(edge ? bar : std::string(78, ' '), row, 1, background, c.frame);
        putChar(row == top      ? D_TOP_LEFT
                : row == bottom ? D_BOTTOM_LEFT
                                : D_VERTICAL,
                row, 0, background, c.frame);
        putChar(row == top      ? D_TOP_RIGHT
                : row == bottom ? D_BOTTOM_RIGHT
                                : D_VERTICAL,
                row, 79, background, c.frame);
    }
    // Written last because it lies on the top edge and would be covered by the bar.
    put(title, top, 4, background, c.frame);
}

void MapScreen::clear() {
    const std::string blank(SCREEN_COLUMNS, ' ');
    for (int row = 1; row <= SCREEN_ROWS; ++row) put(blank, row, 0, colours_.screen, 7);
}

void MapScreen::drawFrame() {
    const MapColours& c = colours_;
    const std::string blank(SCREEN_COLUMNS, ' ');
    for (int row = 1; row <= SCREEN_ROWS; ++row) put(blank, row, 0, c.screen, c.text);
    put(MAP_HELP_1, 1, 6, c.screen, c.text);
    put(MAP_HELP_2, 2, 10, c.screen, c.text);
    doubleBox(3, 6, c.parentBox, "PARENT");
    putChar(D_TEE_DOWN, 6, 39, c.parentBox, c.frame);
    putChar(D_VERTICAL, 7, 39, c.screen, c.frame);
    doubleBox(8, 13, c.currentBox, "CURRENT");
    putChar(D_TEE_UP, 8, 39, c.currentBox, c.frame);
    for (int column : BRANCH_COLUMNS) putChar(D_TEE_DOWN_SINGLE, 13, column, c.currentBox, c.frame);
    drawLowerFrame();
}

// Restores rows 14 to 25 after the scrolled child or the list box. It leaves the windows empty and
// the ordinals erased, so the caller has to draw the children again afterwards.
void MapScreen::drawLowerFrame() {
    const MapColours& c = colours_;
    const std::string blank(SCREEN_COLUMNS, ' ');
    const std::string line(SCREEN_COLUMNS, static_cast<char>(S_HORIZONTAL));
    for (int row : {14, 15}) {
        put(blank, row, 0, c.screen, c.text);
        for (int column : BRANCH_COLUMNS) putChar(S_VERTICAL, row, column, c.screen, c.frame);
    }
    // The plain line goes down first; the tees and the CHILD words then replace single cells of
    // it.
    put(line, 16, 0, c.screen, c.frame);
    for (int column : WINDOW_SEPARATORS) putChar(DS_TEE_DOWN, 16, column, c.screen, c.frame);
    for (int column : BRANCH_COLUMNS) putChar(S_TEE_UP, 16, column, c.screen, c.frame);
    for (int column : CHILD_WORD_COLUMN) put("CHILD", 16, column, c.screen, c.frame);
    for (int w = 0; w < MAP_WINDOWS; ++w) childWindow(w, {});
    for (int row = MAP_WINDOW_TOP; row < MAP_WINDOW_TOP + MAP_WINDOW_ROWS; ++row)
        for (int column : WINDOW_SEPARATORS) putChar(D_VERTICAL, row, column, c.screen, c.frame);
    put(line, 25, 0, c.screen, c.frame);
    for (int column : WINDOW_SEPARATORS) putChar(DS_TEE_UP, 25, column, c.screen, c.frame);
}

void MapScreen::parentLines(std::string_view first, std::string_view atLink) {
    put(first, 4, 2, colours_.parentBox, colours_.parentText);
    put(atLink, 5, 2, colours_.parentBox, colours_.parentText);
}

void MapScreen::currentFirstLine(std::string_view line) {
    put(line, 9, 2, colours_.currentBox, colours_.text);
}

void MapScreen::clearChildLines() {
    for (int row = 10; row <= 12; ++row)
        put(std::string(78, ' '), row, 1, colours_.currentBox, colours_.text);
}

// k is both the row offset and the window index, 0 to 2. The row is wiped first so a shorter line
// leaves nothing of the last one. The glyph is painted a second time in the window's highlight
// colour: at offset 5 it lands in column 3 + 5 = 8. An offset past the line's end leaves the line
// without a highlight.
void MapScreen::childLine(int k, std::string_view line, std::size_t glyphAt) {
    const int row = 10 + k;
    put(std::string(78, ' '), row, 1, colours_.currentBox, colours_.text);
    put(line, row, 3, colours_.currentBox, colours_.text);
    if (glyphAt < line.size())
        putChar(static_cast<std::uint8_t>(line[glyphAt]), row, 3 + static_cast<int>(glyphAt),
                colours_.highlight[k], colours_.highlightText);
}

// Each place is wiped before writing, so going from 10 to 7 leaves no stray digit. The wipe covers
// a blank and three line characters, columns 8 to 11 for window 0, and stops just short of the
// connector's tee at 12; an ordinal of up to three digits therefore fits.
void MapScreen::ordinals(const int (&shown)[MAP_WINDOWS]) {
    const std::string place = " " + std::string(3, static_cast<char>(S_HORIZONTAL));
    for (int w = 0; w < MAP_WINDOWS; ++w) {
        put(place, 16, ORDINAL_COLUMN[w] - 1, colours_.screen, colours_.frame);
        if (shown[w] > 0)
            put(std::to_string(shown[w]), 16, ORDINAL_COLUMN[w], colours_.screen, colours_.frame);
    }
}

// Wraps by character, not by word: a line of 30 fills one row with 26 and puts 4 on the next. Line
// ends take no cell. Filling stops at END_MARK, at the end of the body or below the eighth row,
// and an empty body just blanks the window.
void MapScreen::childWindow(int w, std::string_view body) {
    const int left = WINDOW_LEFT[w];
    const int bg = colours_.window[w];
    for (int row = MAP_WINDOW_TOP; row < MAP_WINDOW_TOP + MAP_WINDOW_ROWS; ++row)
        put(std::string(MAP_WINDOW_WIDTH, ' '), row, left, bg, colours_.text);
    int row = MAP_WINDOW_TOP, column = 0;
    for (char ch : body) {
        if (row >= MAP_WINDOW_TOP + MAP_WINDOW_ROWS) break;
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == END_MARK) break;
        if (isBreak(ch)) {
            ++row;
            column = 0;
            continue;
        }
        putChar(b, row, left + column, bg, colours_.text);
        if (++column == MAP_WINDOW_WIDTH) {
            ++row;
            column = 0;
        }
    }
}

void MapScreen::highlightChildWord(int w) {
    put("CHILD", 16, CHILD_WORD_COLUMN[w], colours_.selectedBackground(w), colours_.scrollText);
}

// Blanks each row across all 80 columns before writing, which removes the last page's text and
// covers the window separators. Rows past the last line stay blank, so top may be as high as the
// last line's index.
void MapScreen::scrolledChild(int w, const std::vector<std::string_view>& lines, std::size_t top) {
    const int bg = colours_.selectedBackground(w);
    for (int r = 0; r < MAP_WINDOW_ROWS; ++r) {
        const int row = MAP_WINDOW_TOP + r;
        put(std::string(SCREEN_COLUMNS, ' '), row, 0, bg, colours_.scrollText);
        if (top + r < lines.size()) put(lines[top + r], row, 2, bg, colours_.scrollText);
    }
}

// The frame takes rows 16 and 25, leaving rows 17 to 24 for text; lines after the eighth are
// dropped.
void MapScreen::listBox(std::string_view title, const std::vector<std::string>& lines) {
    doubleBox(16, 25, colours_.currentBox, title);
    for (std::size_t i = 0; i < lines.size() && i < MAP_WINDOW_ROWS; ++i)
        put(lines[i], MAP_WINDOW_TOP + static_cast<int>(i), 2, colours_.currentBox, colours_.text);
}

void MapScreen::placeCursor(int w) {
    // This call goes straight to the console, so the shift to columns counted from 1 is made here
    // instead of in put.
    console_.placeCursor(MAP_WINDOW_TOP, WINDOW_LEFT[w] + 1);
    console_.showCursor(true);
}

// The views point into body, whose buffer must outlive them. The result has at least one line: an
// empty body gives one empty line, and a line end just before the end adds an empty last line.
std::vector<std::string_view> body_lines(std::string_view body) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Runs one step past the last character so that a final line without a line end is still
    // added.
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i == body.size() || isBreak(body[i]) ||
            static_cast<std::uint8_t>(body[i]) == END_MARK) {
            lines.push_back(body.substr(start, i - start));
            if (i < body.size() && static_cast<std::uint8_t>(body[i]) == END_MARK) break;
            start = i + 1;
        }
    }
    return lines;
}

// An offset past the end is clamped to it and gives what follows the last line end. An offset on a
// line end gives the line it closes. With "ab", a break and "cde", offset 4 gives "cde" and
// lineStart 3, so the caller finds its character at 4 - 3 = 1 in the line.
std::string_view line_around(std::string_view body, std::size_t offset, std::size_t& lineStart) {
    offset = std::min(offset, body.size());
    std::size_t start = offset;
    while (start > 0 && !isBreak(body[start - 1])) --start;
    // Scans from the start of the line, not from offset, so an END_MARK ahead of offset still cuts
    // the line there.
    std::size_t end = start;
    while (end < body.size() && !isBreak(body[end]) &&
           static_cast<std::uint8_t>(body[end]) != END_MARK)
        ++end;
    lineStart = start;
    return body.substr(start, end - start);
}

}  // namespace qn
