// Where the cursor stands in its body line, and the moves between lines that every editing
// operation and the view share. A line starts after a SOFT_BREAK, a HARD_BREAK or the BODY_MARK
// and ends at the next SOFT_BREAK, HARD_BREAK or END_MARK.
#pragma once

#include "text/cursor_state.h"
#include "text/edit_buffer.h"

namespace qn {

// Bytes between the cursor and the start of its line (0 at position 1).
int lineStartDistance(const EditBuffer& buffer);
// Bytes from the cursor to its line end (0 on the line end).
int lineEndDistance(const EditBuffer& buffer);
// The position of the byte under the cursor in its line, from 1.
inline int cursorPosition(const EditBuffer& buffer) {
    return lineStartDistance(buffer) + 1;
}
// Characters of the cursor's line, its line end not counted.
inline int lineLength(const EditBuffer& buffer) {
    return lineStartDistance(buffer) + lineEndDistance(buffer);
}
bool onFirstLine(const EditBuffer& buffer);
// The line ends with the END_MARK.
bool onLastLine(const EditBuffer& buffer);

// Offsets (as EditBuffer::byteAt takes them) of a line's first byte and of its line end.
int lineStartOffset(const EditBuffer& buffer);
int lineEndOffset(const EditBuffer& buffer, int fromOffset);
// The first byte of the line `count` lines above the cursor's line, stopping at the first body
// line; `reached` receives how many lines were climbed.
int lineStartAbove(const EditBuffer& buffer, int count, int& reached);
// The first byte of the line above the cursor's line (of the cursor's own on the first line).
inline int previousLineStart(const EditBuffer& buffer) {
    int reached = 0;
    return lineStartAbove(buffer, 1, reached);
}

void toLineStart(EditBuffer& buffer);
void toLineEnd(EditBuffer& buffer);
// From the cursor's line to the start of the previous / next line; false on the first / last.
bool toPreviousLineStart(EditBuffer& buffer);
bool toNextLineStart(EditBuffer& buffer);

// Moving to a column: from the start of the cursor's line, right while `column` < k and the byte
// under the cursor is not a line end. `column` becomes k and `pastEnd` follows the invariant.
void toColumn(EditBuffer& buffer, CursorState& cursor, int k);

// Sets `pastEnd` (and `column`, where the cursor stands on a character) from where the cursor
// really is, so that the invariants hold after any change of the text.
void settleCursor(const EditBuffer& buffer, CursorState& cursor);

}  // namespace qn
