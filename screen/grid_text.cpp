/*
 * Copies the grid's characters into text row by row, up to each row's last non-blank cell.
 */
#include "screen/grid_text.h"

#include "screen/cp437.h"

namespace qn {

namespace {

// Returns 0 for a blank row. Attributes are ignored, so a coloured bar without characters counts
// as blank.
int last_used_column(const CellGrid& grid, int row) {
    int last = SCREEN_COLUMNS;
    while (last > 0 && (grid.at(row, last).ch == ' ' || grid.at(row, last).ch == 0)) --last;
    return last;
}

}  // namespace

std::string grid_text_utf8(const CellGrid& grid, std::string_view lineEnd, bool trimBottom) {
    int lastRow = SCREEN_ROWS;
    while (trimBottom && lastRow > 0 && last_used_column(grid, lastRow) == 0) --lastRow;
    std::string text;
    // Blank rows above lastRow still add their lineEnd.
    for (int row = 1; row <= lastRow; ++row) {
        const int last = last_used_column(grid, row);
        for (int column = 1; column <= last; ++column)
            append_cp437_utf8(text, grid.at(row, column).ch);
        text += lineEnd;
    }
    return text;
}

}  // namespace qn
