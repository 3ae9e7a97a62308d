// Drawing of the ring menu: heading row, prompt row, pull-down and help box with their frames and
// shadows, and the save areas that give back the cells the boxes covered. Rows are 1-based and
// columns 0-based here, as the menu's layout is laid out; cells are written straight to the grid.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "menu/menu_tables.h"
#include "screen/console.h"

namespace qn {

// Rows 1 and 2: the heading row and the prompt row cover what the caller showed there.
inline constexpr int TOP_ROWS = 2;
// Pull-down region: rows 3-14, 23 cells from the left frame (frame, 19 text cells, frame, shadow).
inline constexpr int PULLDOWN_TOP_ROW = 3;
inline constexpr int PULLDOWN_SAVE_ROWS = 12;
inline constexpr int PULLDOWN_SAVE_COLUMNS = 23;
// Help box: frame on rows 15 and 25, text in columns 28-48, shadow in columns 50-51.
inline constexpr int HELP_BOX_TOP_ROW = 15;
inline constexpr int HELP_BOX_LEFT_COLUMN = 27;
inline constexpr int HELP_BOX_SAVE_ROWS = 11;
inline constexpr int HELP_BOX_SAVE_COLUMNS = 25;

inline constexpr std::string_view MENU_PROMPT_ROW =
    " Use Arrow Keys to highlight, [Enter] to select, and [Esc] to escape the menu.  ";

// A rectangle of cells kept aside so it can be put back exactly, characters and attributes.
class SavedArea {
  public:
    void save(const CellGrid& grid, int top, int left0, int rows, int columns);
    void restore(CellGrid& grid) const;

  private:
    int top_ = 1, left0_ = 0, rows_ = 0, columns_ = 0;
    std::vector<Cell> cells_;
};

// The menu's attributes, picked once for the display mode in force when the menu opens.
struct MenuColours {
    explicit MenuColours(const Console& con);
    std::uint8_t headingText, headingQuick, currentHeading, prompt;
    std::uint8_t frame, boxText, itemQuick, highlight, highlightQuick, shadow;
};

class MenuScreen {
  public:
    MenuScreen(Console& con, const HeadingTable& table);

    // Heading row with every heading's quick letter; current < 0 highlights none.
    void drawHeadingRow(int current);
    void drawPromptRow();
    void drawPulldown(const MenuHeading& heading, int highlighted);
    void drawHelpBox(const MenuItem& item);

  private:
    void put(int row, int column0, std::string_view text, std::uint8_t attr);
    void putPadded(int row, int column0, std::string_view text, int width, std::uint8_t attr);
    void drawFrame(int top, int left0, int innerWidth, int innerRows);
    void shade(int row, int column0, int width);

    Console& con_;
    const HeadingTable& table_;
    MenuColours colours_;
};

}  // namespace qn
