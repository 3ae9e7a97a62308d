// The 80x25 grid of PC text cells that every screen of Quillnest draws into.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qn {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLUMNS = 80;

// One PC text cell: a code page 437 character and an attribute
// (foreground + 16 * background; bit 0x80 is blink).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr std::uint8_t make_attr(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}

// Rows and columns are 1-based, as everywhere on the screen.
class CellGrid {
  public:
    Cell& at(int row, int column) { return cells_[index(row, column)]; }
    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
    void fill(Cell c) { cells_.fill(c); }

    // The characters of one row (columns first..last), for tests and print-screen.
    std::string rowText(int row, int first = 1, int last = SCREEN_COLUMNS) const {
        std::string s;
        for (int c = first; c <= last; ++c) s.push_back(static_cast<char>(at(row, c).ch));
        return s;
    }

    friend bool operator==(const CellGrid&, const CellGrid&) = default;

  private:
    static int index(int row, int column) { return (row - 1) * SCREEN_COLUMNS + (column - 1); }
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells_{};
};

}  // namespace qn
