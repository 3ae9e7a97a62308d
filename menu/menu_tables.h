// The contents of both ring menus: heading rows, headings and every pull-down with its items,
// quick letters, command codes and help lines. Pure data; the drawing lives in menu_screen.h.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "menu/command_codes.h"

namespace qn {

enum class MenuKind { Full, Reduced };

inline constexpr int MAX_PULLDOWN_ITEMS = 9;
inline constexpr int MAX_HELP_LINES = 9;
inline constexpr int ITEM_NAME_WIDTH = 19;
inline constexpr int HELP_LINE_WIDTH = 21;
inline constexpr int FULL_HEADING_COUNT = 7;
inline constexpr int REDUCED_HEADING_COUNT = 2;

struct MenuItem {
    std::string_view name;    // upper case, at most ITEM_NAME_WIDTH characters
    int quickLetterPosition;  // 1-based place of the highlighted letter in the name
    MenuItemCode code;        // the full menu's or the file list's, as the heading belongs to
    std::array<std::string_view, MAX_HELP_LINES> helpLines;  // unused lines are empty

    char quickLetter() const { return name[static_cast<std::size_t>(quickLetterPosition - 1)]; }
    int helpLineCount() const {
        int n = 0;
        while (n < MAX_HELP_LINES && !helpLines[static_cast<std::size_t>(n)].empty()) ++n;
        return n;
    }
};

using PulldownTable = std::span<const MenuItem>;

struct MenuHeading {
    std::string_view word;
    int firstColumn;       // 0-based screen column of the word on the heading row
    int quickLetterIndex;  // 0-based place of the quick letter in the word
    PulldownTable pulldown;
};

struct HeadingTable {
    std::string_view headingRow;  // written from column 0 of row 1, cut at the right edge
    std::span<const MenuHeading> headings;
};

const HeadingTable& heading_table(MenuKind kind);

}  // namespace qn
