// Turns frames of the 80x25 grid into the bytes a terminal needs to show them: after the first
// full frame only what changed, and that the cheapest way the common terminals all understand.
// Rows that moved up or down (a scrolled window) are moved by the terminal inside a scroll
// region; a line whose tail moved right or left by a few cells (typing or deleting mid-line)
// gets the cells inserted or deleted, paired so that nothing past column 80 moves; short runs of
// unchanged cells between changes are written again when that is shorter than a cursor move;
// SGR carries only the parts of the attribute that change. The cursor is hidden while cells are
// drawn. Pure, so the terminal backend's output can be tested without a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "screen/cell_grid.h"
#include "screen/console_backend.h"

namespace qn {

// SGR for a PC attribute: PC colour n is ANSI {0,4,2,6,1,5,3,7}[n & 7]; foreground 30+i, or 90+i
// for the bright half (never bold), background 40+i, blink bit 0x80 as SGR 5.
std::string sgr_of(std::uint8_t attr);
// The shortest SGR that turns attribute `from` into `to` (both known).
std::string sgr_change(std::uint8_t from, std::uint8_t to);

class FrameEncoder {
  public:
    explicit FrameEncoder(bool synchronizedOutput = false) : synchronized_(synchronizedOutput) {}

    // Bytes that change what the terminal shows into this frame; empty when nothing changed.
    std::string encode(const CellGrid& grid, const CursorView& cursor);

    // The terminal's contents are unknown (start, resize, resume): the next frame clears the
    // screen and draws every cell.
    void invalidate();

    // The notice shown instead of the grid on a terminal smaller than 80x25.
    std::string tooSmallNotice(int rows, int columns);

  private:
    struct Scroll;
    void moveTo(std::string& out, int row, int column);
    void setAttr(std::string& out, std::uint8_t attr);
    Scroll findScroll(const CellGrid& grid) const;
    void scroll(std::string& out, const Scroll& s);
    void shiftCells(std::string& out, const CellGrid& grid, int row);
    void drawRow(std::string& out, const CellGrid& grid, int row, bool full);
    void writeCell(std::string& out, int row, int column, Cell cell);

    bool synchronized_;
    bool known_ = false;  // shown_ holds what the terminal shows
    CellGrid shown_;
    int attr_ = -1;  // current SGR, -1 unknown or default
    int row_ = 0;    // terminal cursor position, 0 unknown
    int column_ = 0;
    int cursorVisible_ = -1;  // -1 unknown
    int cursorShape_ = 0;     // 0 unknown, else 1 insert / -1 overwrite
};

}  // namespace qn
