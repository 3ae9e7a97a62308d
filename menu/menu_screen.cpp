/*
 * Draws the parts of the ring menu into the console's cell grid and keeps copies of the cells they
 * cover. Text and frames go through put, which drops cells that are off the screen and turns the
 * 0-based column into the grid's 1-based one; shadows change attributes only. MenuScreen never
 * uses SavedArea itself, so an area has to be saved before a box is drawn over it and restored
 * afterwards.
 */
#include "menu/menu_screen.h"

#include <algorithm>
#include <string>

namespace qn {

namespace {

// Double-line frame characters of the PC character set.
constexpr std::uint8_t FRAME_TOP_LEFT = 201;
constexpr std::uint8_t FRAME_TOP_RIGHT = 187;
constexpr std::uint8_t FRAME_BOTTOM_LEFT = 200;
constexpr std::uint8_t FRAME_BOTTOM_RIGHT = 188;
constexpr std::uint8_t FRAME_HORIZONTAL = 205;
constexpr std::uint8_t FRAME_VERTICAL = 186;

bool onScreen(int row, int column0) {
    return row >= 1 && row <= SCREEN_ROWS && column0 >= 0 && column0 < SCREEN_COLUMNS;
}

}  // namespace

void SavedArea::save(const CellGrid& grid, int top, int left0, int rows, int columns) {
    top_ = top;
    left0_ = left0;
    rows_ = rows;
    columns_ = columns;
    cells_.clear();
    cells_.reserve(static_cast<std::size_t>(rows * columns));
    // Off-screen positions get a blank placeholder, so the list holds exactly rows * columns cells
    // and restore can walk it in the same order.
    for (int r = top; r < top + rows; ++r)
        for (int c = left0; c < left0 + columns; ++c)
            cells_.push_back(onScreen(r, c) ? grid.at(r, c + 1) : Cell{});
}

void SavedArea::restore(CellGrid& grid) const {
    auto cell = cells_.begin();
    // The iterator advances for off-screen positions too; otherwise, with left0_ at -2, each row's
    // two placeholders would shift all later cells. Before the first save both sizes are 0 and
    // nothing is written.
    for (int r = top_; r < top_ + rows_; ++r)
        for (int c = left0_; c < left0_ + columns_; ++c, ++cell)
            if (onScreen(r, c) && cell != cells_.end()) grid.at(r, c + 1) = *cell;
}

MenuColours::MenuColours(const Console& con) {
    auto attr = [&con](ColourRole foreground, ColourRole background) {
        return cellAttribute(con.pick(foreground), con.pickBackground(background));
    };
    using namespace role::menu;
    headingText = attr(HEADING_TEXT, DARK_BACKGROUND);
    headingQuick = attr(QUICK_ON_DARK_TEXT, QUICK_ON_DARK_BACKGROUND);
    currentHeading = attr(BOX_TEXT, BOX_BACKGROUND);
    prompt = attr(BOX_TEXT, BOX_BACKGROUND);
    frame = attr(FRAME_TEXT, BOX_BACKGROUND);
    boxText = attr(BOX_TEXT, BOX_BACKGROUND);
    itemQuick = attr(ITEM_QUICK_TEXT, ITEM_QUICK_BACKGROUND);
    highlight = attr(HIGHLIGHT_TEXT, DARK_BACKGROUND);
    highlightQuick = attr(QUICK_ON_DARK_TEXT, QUICK_ON_DARK_BACKGROUND);
    shadow = attr(SHADOW_TEXT, DARK_BACKGROUND);
}

// The console and the table are held by reference and must outlive this object. The colours are
// fixed here, so a later change of display mode needs a new MenuScreen.
MenuScreen::MenuScreen(Console& con, const HeadingTable& table)
    : con_(con), table_(table), colours_(con) {}

// The column advances even for characters that are dropped, so text starting at column -3 loses
// its first three characters and the rest keeps its place.
void MenuScreen::put(int row, int column0, std::string_view text, std::uint8_t attr) {
    for (char ch : text) {
        if (onScreen(row, column0))
            con_.grid().at(row, column0 + 1) = Cell{static_cast<std::uint8_t>(ch), attr};
        ++column0;
    }
}

void MenuScreen::putPadded(int row, int column0, std::string_view text, int width,
                           std::uint8_t attr) {
    // The width must not be negative, as the cast would make it huge. A 5-character text in width
    // 19 is followed by 14 spaces, which erase what stood there before.
    const auto w = static_cast<std::size_t>(width);
    const std::string_view shown = text.substr(0, std::min(text.size(), w));
    put(row, column0, shown, attr);
    put(row, column0 + static_cast<int>(shown.size()), std::string(w - shown.size(), ' '), attr);
}

void MenuScreen::drawHeadingRow(int current) {
    put(1, 0, table_.headingRow.substr(0, SCREEN_COLUMNS), colours_.headingText);
    for (const MenuHeading& h : table_.headings)
        put(1, h.firstColumn + h.quickLetterIndex,
            h.word.substr(static_cast<std::size_t>(h.quickLetterIndex), 1), colours_.headingQuick);
    // Painted last and over the whole word, so the current heading loses its quick-letter colour.
    // An index outside the table highlights nothing.
    if (current >= 0 && current < static_cast<int>(table_.headings.size())) {
        const MenuHeading& h = table_.headings[static_cast<std::size_t>(current)];
        put(1, h.firstColumn, h.word, colours_.currentHeading);
    }
}

void MenuScreen::drawPromptRow() {
    put(2, 0, MENU_PROMPT_ROW, colours_.prompt);
}

void MenuScreen::drawFrame(int top, int left0, int innerWidth, int innerRows) {
    const std::string horizontal(static_cast<std::size_t>(innerWidth),
                                 static_cast<char>(FRAME_HORIZONTAL));
    // The inner sizes exclude the border: an inner width of 19 puts the right edge 20 columns
    // after the left one. The inside is left for the caller to fill.
    const int right0 = left0 + innerWidth + 1;
    const int bottom = top + innerRows + 1;
    put(top, left0, std::string(1, static_cast<char>(FRAME_TOP_LEFT)), colours_.frame);
    put(top, left0 + 1, horizontal, colours_.frame);
    put(top, right0, std::string(1, static_cast<char>(FRAME_TOP_RIGHT)), colours_.frame);
    for (int r = top + 1; r < bottom; ++r) {
        put(r, left0, std::string(1, static_cast<char>(FRAME_VERTICAL)), colours_.frame);
        put(r, right0, std::string(1, static_cast<char>(FRAME_VERTICAL)), colours_.frame);
    }
    put(bottom, left0, std::string(1, static_cast<char>(FRAME_BOTTOM_LEFT)), colours_.frame);
    put(bottom, left0 + 1, horizontal, colours_.frame);
    put(bottom, right0, std::string(1, static_cast<char>(FRAME_BOTTOM_RIGHT)), colours_.frame);
}

// A shadow darkens what lies under it but keeps the characters readable.
void MenuScreen::shade(int row, int column0, int width) {
    // The part left of the screen is taken off the width: column -3 with width 21 becomes column 0
    // with width 18.
    if (column0 < 0) {
        width += column0;
        column0 = 0;
    }
    if (width > 0) con_.paintAttr(row, column0 + 1, width, colours_.shadow);
}

void MenuScreen::drawPulldown(const MenuHeading& heading, int highlighted) {
    // Everything is placed relative to the heading's first column h: frame at h - 10 and h + 10,
    // text from h - 9 to h + 9, shadow at h + 11 and h + 12. With n items, box and shadow take
    // rows 3 to n + 5, so the 12 saved rows are enough for up to 9 items.
    const int h = heading.firstColumn;
    const int n = static_cast<int>(heading.pulldown.size());
    drawFrame(PULLDOWN_TOP_ROW, h - 10, ITEM_NAME_WIDTH, n);
    for (int i = 0; i < n; ++i) {
        const MenuItem& item = heading.pulldown[static_cast<std::size_t>(i)];
        const int row = PULLDOWN_TOP_ROW + 1 + i;
        // quickLetterPosition counts from 1, unlike a heading's quickLetterIndex: position 3 lands
        // at h - 7. A 0 would make the substr below throw.
        const int quick0 = h - 9 + item.quickLetterPosition - 1;
        const std::string_view letter =
            item.name.substr(static_cast<std::size_t>(item.quickLetterPosition - 1), 1);
        putPadded(row, h - 9, item.name, ITEM_NAME_WIDTH, colours_.boxText);
        if (i == highlighted) {
            // The bar covers only the name, not its padding, and the quick letter must follow it
            // or be painted over.
            put(row, h - 9, item.name.substr(0, ITEM_NAME_WIDTH), colours_.highlight);
            put(row, quick0, letter, colours_.highlightQuick);
        } else {
            put(row, quick0, letter, colours_.itemQuick);
        }
    }
    for (int r = PULLDOWN_TOP_ROW + 1; r <= PULLDOWN_TOP_ROW + 1 + n; ++r) shade(r, h + 11, 2);
    // As wide as the frame but two columns further right, so it meets the side shadow at h + 12.
    shade(PULLDOWN_TOP_ROW + 2 + n, h - 8, 21);
}

void MenuScreen::drawHelpBox(const MenuItem& item) {
    // All the lines are drawn, even empty ones, so that a previous item's longer help leaves
    // nothing behind.
    drawFrame(HELP_BOX_TOP_ROW, HELP_BOX_LEFT_COLUMN, HELP_LINE_WIDTH, MAX_HELP_LINES);
    for (int i = 0; i < MAX_HELP_LINES; ++i)
        putPadded(HELP_BOX_TOP_ROW + 1 + i, HELP_BOX_LEFT_COLUMN + 1,
                  item.helpLines[static_cast<std::size_t>(i)], HELP_LINE_WIDTH, colours_.boxText);
    // The box ends on the last row, so its shadow is only the two columns to its right.
    for (int r = HELP_BOX_TOP_ROW + 1; r <= SCREEN_ROWS; ++r)
        shade(r, HELP_BOX_LEFT_COLUMN + HELP_LINE_WIDTH + 2, 2);
}

}  // namespace qn
