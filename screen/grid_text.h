// The characters of the grid as UTF-8 text lines, for print-screen and for leaving the last
// screen on the terminal after the program ends.
#pragma once

#include <string>
#include <string_view>

#include "screen/cell_grid.h"

namespace qn {

// One line per row, trailing blanks of each row dropped, each line ended by `lineEnd`. With
// `trimBottom`, blank rows at the bottom of the screen are left out.
std::string grid_text_utf8(const CellGrid& grid, std::string_view lineEnd, bool trimBottom);

}  // namespace qn
