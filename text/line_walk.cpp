/*
 * Finds the lines around the cursor by scanning bytes outwards from it, and moves the cursor
 * between them. The distance and offset functions only read the buffer; the moving functions ask
 * them how far to go and then step byte by byte. Those that take a CursorState also bring its
 * column and pastEnd into line with the new place.
 */
#include "text/line_walk.h"

#include <algorithm>

#include "text/record_text.h"

namespace qn {

int lineStartDistance(const EditBuffer& buffer) {
    int k = 0;
    while (k < buffer.leftLength() && !isLineStartBoundary(buffer.byteAt(-1 - k))) ++k;
    return k;
}

int lineEndDistance(const EditBuffer& buffer) {
    return lineEndOffset(buffer, 0);
}

int lineEndOffset(const EditBuffer& buffer, int from) {
    const int last = buffer.rightLength() - 1;  // the END_MARK
    int k = from;
    while (k < last && !isLineEnd(buffer.byteAt(k))) ++k;
    return k;
}

int lineStartOffset(const EditBuffer& buffer) {
    return -lineStartDistance(buffer);
}

// With BODY_MARK a b HARD_BREAK c d and the cursor on d, start goes from -1 to -4 and reached is
// 1; the BODY_MARK at -5 then ends the climb.
int lineStartAbove(const EditBuffer& buffer, int count, int& reached) {
    int start = lineStartOffset(buffer);
    reached = 0;
    while (reached < count && -start < buffer.leftLength() &&
           buffer.byteAt(start - 1) != BODY_MARK) {
        // Step onto the previous line's end, then back to that line's start.
        int k = start - 1;
        while (-k < buffer.leftLength() && !isLineStartBoundary(buffer.byteAt(k - 1))) --k;
        start = k;
        ++reached;
    }
    return start;
}

bool onFirstLine(const EditBuffer& buffer) {
    const int d = lineStartDistance(buffer);
    return d >= buffer.leftLength() || buffer.byteAt(-1 - d) == BODY_MARK;
}

bool onLastLine(const EditBuffer& buffer) {
    return lineEndDistance(buffer) == buffer.rightLength() - 1;
}

void toLineStart(EditBuffer& buffer) {
    for (int d = lineStartDistance(buffer); d > 0; --d) buffer.moveLeft();
}

void toLineEnd(EditBuffer& buffer) {
    for (int d = lineEndDistance(buffer); d > 0; --d) buffer.moveRight();
}

bool toPreviousLineStart(EditBuffer& buffer) {
    if (onFirstLine(buffer)) return false;
    toLineStart(buffer);
    // From a line's first byte, one step left lands on the line end above, which counts as part of
    // that upper line.
    buffer.moveLeft();
    toLineStart(buffer);
    return true;
}

bool toNextLineStart(EditBuffer& buffer) {
    if (onLastLine(buffer)) return false;
    toLineEnd(buffer);
    buffer.moveRight();
    return true;
}

void toColumn(EditBuffer& buffer, CursorState& cursor, int k) {
    toLineStart(buffer);
    const int steps = std::min(k - 1, lineEndDistance(buffer));
    for (int i = 0; i < steps; ++i) buffer.moveRight();
    cursor.column = k;
    // On a line of 3 characters, k = 6 gives 3 steps and pastEnd 3; k = 4 gives pastEnd 1.
    cursor.pastEnd = buffer.atLineEnd() ? 1 + k - (steps + 1) : 0;
}

void settleCursor(const EditBuffer& buffer, CursorState& cursor) {
    const int position = cursorPosition(buffer);
    if (buffer.atLineEnd()) {
        // The max keeps the upper bound from falling below position, which std::clamp does not
        // allow.
        cursor.column = std::clamp(cursor.column, position, std::max(position, LINE_WIDTH));
        cursor.pastEnd = 1 + cursor.column - position;
    } else {
        cursor.column = position;
        cursor.pastEnd = 0;
    }
}

}  // namespace qn
