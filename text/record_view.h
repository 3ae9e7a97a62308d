// The record's body in the text window. The view keeps no text of its own: it paints straight
// from the EditBuffer, reading around the cursor in place. Body line positions 1-76 are screen
// columns 3-78; window row r is screen row r + WINDOW_OFFSET.
#pragma once

#include "screen/console.h"
#include "text/edit_buffer.h"
#include "text/view_state.h"

namespace qn {

class RecordView {
  public:
    RecordView(Console& console, EditBuffer& buffer, ViewState& state)
        : console_(console), buffer_(buffer), state_(state) {}

    Console& console() { return console_; }
    EditBuffer& buffer() { return buffer_; }
    ViewState& state() { return state_; }
    const ViewState& state() const { return state_; }
    int windowRows() const { return console_.windowRows(); }

    // The colours of record text: white on the window background.
    int textForeground() const { return console_.pick(role::RECORD_TEXT); }
    int textBackground() const { return console_.textWindowBackground(); }

    // Paints the line that starts `startOffset` bytes from the cursor (EditBuffer::byteAt) at a
    // window row, the rest of the row blank; returns the offset of its line end. Rows outside the
    // window are not painted.
    int paintLine(int windowRow, int startOffset, bool highlight = false);
    // The lines from `startOffset` on, at windowRow .. WINDOW_ROWS; rows the text does not reach
    // are cleared.
    void paintLinesFrom(int windowRow, int startOffset);
    // The lines from `startOffset` on at windowRow onwards, down to the line that holds
    // `lastOffset`, and the next one too when `lastOffset` is that line's end (its start moved);
    // with `toBottom` (lines were added or removed, so those below moved) down to the bottom
    // row, as paintLinesFrom.
    void paintLinesThrough(int windowRow, int startOffset, int lastOffset, bool toBottom);
    // From `fromOffset` (the cursor when 0) to the line end, at a line position, padded to
    // column 78.
    void paintRestOfLine(int windowRow, int position, int fromOffset = 0);
    // One character at a line position.
    void paintCharacter(int windowRow, int position, std::uint8_t ch);

    // The lines from the start of the cursor's line on, into windowRow .. WINDOW_ROWS; the
    // cursor does not move.
    void redrawFrom(int windowRow);
    // The same, but the cursor moves along and ends at the start of the last line painted;
    // returns the number of line ends it crossed.
    int drawWindowFrom(int windowRow);
    // The cursor's line from the cursor to its end at (windowRow, screen column), padded with
    // spaces to column 78; the cursor ends on the line end. Below the window only the cursor
    // moves.
    void redrawLineRest(int windowRow, int column, bool highlight);
    // Clears window rows first..last in the window background.
    void clearRows(int first, int last);
    // Paints the whole window so that the cursor's line stands at cursorRow, or as near the top
    // as the lines above allow; returns the row it got.
    int paintWindowAround(int cursorRow);

  private:
    // `count` bytes from `from` at a window row and screen column, the row blank after them.
    void paintRun(int windowRow, int column, int from, int count, bool highlight);

    Console& console_;
    EditBuffer& buffer_;
    ViewState& state_;
};

}  // namespace qn
