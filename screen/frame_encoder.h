// Turns frames of the 80x25 grid into the bytes a terminal needs to show them: after the first
// full frame only the runs of changed cells, cursor moves only where needed, SGR only when the
// attribute changes, the cursor hidden while cells are drawn. Pure, so the terminal backend's
// output can be tested without a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "screen/cell_grid.h"
#include "screen/console_backend.h"

namespace qn {

// SGR for a PC attribute: PC colour n is ANSI {0,4,2,6,1,5,3,7}[n & 7]; foreground 30+i, or 90+i
// for the bright half (never bold), background 40+i, blink bit 0x80 as SGR 5.
std::string sgr_of(std::uint8_t attr);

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
    void moveTo(std::string& out, int row, int column);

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
