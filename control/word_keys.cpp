/*
 * Moves and deletes by scanning the buffer's bytes from the cursor, a word ending at a space or
 * line end. The buffer changes first, then the CursorState is set from it, and the window is
 * repainted last, from the new state. Deletion also stops at link glyphs.
 */
#include "control/word_keys.h"

#include "text/line_walk.h"
#include "text/record_text.h"

namespace qn {

namespace {

constexpr std::uint8_t SPACE = 0x20;

bool endsWord(std::uint8_t b) {
    return b == SPACE || isLineEnd(b);
}

// After a move that stayed inside the line.
void settleInLine(const EditBuffer& buffer, CursorState& cursor) {
    cursor.column = cursorPosition(buffer);
    cursor.pastEnd = buffer.atLineEnd() ? 1 : 0;
}

}  // namespace

void word_right(RecordView& view, CursorState& cursor) {
    EditBuffer& buffer = view.buffer();
    const std::uint8_t here = buffer.byteAtCursor();
    if (here == SOFT_BREAK || here == HARD_BREAK) {
        buffer.moveRight();
        cursor.lineNumber += 1;
        // In a window of 20 rows, row 19 becomes 20; on row 20 the cursor stays and the next line
        // is painted there.
        if (cursor.row < view.windowRows()) {
            cursor.row += 1;
        } else {
            view.console().scrollUp();
            view.paintLine(cursor.row, 0);
        }
        settleInLine(buffer, cursor);
        return;
    }
    // From the "n" of "one  two" the loops stop at offset 3, then 5. Spaces at the end of a line
    // lead only to its end.
    if (here == END_MARK) return;
    while (!endsWord(buffer.byteAtCursor())) buffer.moveRight();
    while (buffer.byteAtCursor() == SPACE) buffer.moveRight();
    settleInLine(buffer, cursor);
}

void word_left(RecordView& view, CursorState& cursor) {
    EditBuffer& buffer = view.buffer();
    if (lineStartDistance(buffer) == 0) {
        if (onFirstLine(buffer)) return;
        buffer.moveLeft();  // onto the previous line's end
        cursor.lineNumber -= 1;
        cursor.column = cursorPosition(buffer);
        cursor.pastEnd = 1;
        if (cursor.row > 1) {
            cursor.row -= 1;
        } else {
            view.redrawFrom(1);
        }
        return;
    }
    // The first step leaves the current word: in "one  two", offset 5 goes to 4, over the spaces
    // to 2, then to 0.
    buffer.moveLeft();
    while (buffer.byteAtCursor() == SPACE && lineStartDistance(buffer) > 0) buffer.moveLeft();
    while (lineStartDistance(buffer) > 0 && !endsWord(buffer.byteAt(-1))) buffer.moveLeft();
    settleInLine(buffer, cursor);
}

bool delete_word(RecordView& view, EditingEngine& engine, CursorState& cursor) {
    EditBuffer& buffer = view.buffer();
    const std::uint8_t here = buffer.byteAtCursor();
    if (here == END_MARK || isLinkGlyph(here)) return false;
    if (here == SOFT_BREAK || here == HARD_BREAK) {
        engine.deleteChar(cursor);
        return true;
    }
    // The cursor stays put while the following bytes close up. From the "n" of "one  two" this
    // leaves "o  two"; a second call removes the spaces.
    if (here == SPACE) {
        while (buffer.byteAtCursor() == SPACE) buffer.deleteAtCursor();
    } else {
        for (std::uint8_t b = here; !endsWord(b) && !isLinkGlyph(b); b = buffer.byteAtCursor())
            buffer.deleteAtCursor();
    }
    settleInLine(buffer, cursor);
    view.paintRestOfLine(cursor.row, cursor.column);
    return true;
}

}  // namespace qn
