// Backspace, Delete and the forced delete of link commands.
#include "text/editing_engine.h"
#include "text/line_walk.h"
#include "text/record_text.h"

namespace qn {

void EditingEngine::backspace(CursorState& cursor) {
    if (cursor.pastEnd >= 2) {
        --cursor.column;
        --cursor.pastEnd;
        return;
    }
    if (buffer_.atStart()) return;
    const std::uint8_t before = buffer_.byteAt(-1);
    if (before == BODY_MARK || isLinkGlyph(before)) return;
    const bool atLineStart = isLineStartBoundary(before);
    if (cursor.mode == INSERT_MODE) {
        left(cursor);
        if (atLineStart) {
            cursor.column = cursorPosition(buffer_);
            cursor.pastEnd = 1;
        }
        return deleteChar(cursor);
    }
    buffer_.moveLeft();
    if (atLineStart) {
        // Overwrite mode at a line start: onto the line end above, which becomes hard.
        buffer_.replaceAt(0, HARD_BREAK);
        --cursor.lineNumber;
        cursor.column = cursorPosition(buffer_);
        cursor.pastEnd = 1;
        if (cursor.row > 1)
            --cursor.row;
        else
            view_.redrawFrom(1);
        return;
    }
    buffer_.replaceAt(0, ' ');
    --cursor.column;
    cursor.pastEnd = 0;
    view_.paintCharacter(cursor.row, cursor.column, ' ');
}

void EditingEngine::deleteChar(CursorState& cursor) {
    deleteAt(cursor, false);
}

void EditingEngine::deleteCharOrGlyph(CursorState& cursor) {
    deleteAt(cursor, true);
}

void EditingEngine::deleteAt(CursorState& cursor, bool glyphToo) {
    if (buffer_.atEnd()) return;
    const std::uint8_t b = buffer_.byteAtCursor();
    if (b == SOFT_BREAK) return deleteAtSoftBreak(cursor);
    if (b == HARD_BREAK) return deleteAtHardBreak(cursor);
    if (isLinkGlyph(b) && !glyphToo) return;
    buffer_.deleteAtCursor();
    bool lineVanished = false;
    // A line emptied this way and ended by a soft break vanishes with it.
    if (lineStartDistance(buffer_) == 0 && !buffer_.atEnd() &&
        buffer_.byteAtCursor() == SOFT_BREAK) {
        buffer_.deleteAtCursor();
        lineVanished = true;
    }
    ReflowResult result;
    const int end = lineEndDistance(buffer_);
    if (end < buffer_.rightLength() - 1 && buffer_.byteAt(end) == SOFT_BREAK)
        result = reflowParagraph(buffer_, lineStartOffset(buffer_), ReflowMode::FirstBreakOnly);
    settleCursor(buffer_, cursor);
    if (lineVanished || result.changed)
        view_.paintLinesThrough(cursor.row, lineStartOffset(buffer_), result.lastChanged,
                                lineVanished || result.lineChange != 0);
    else
        view_.paintRestOfLine(cursor.row, cursorPosition(buffer_));
}

void EditingEngine::deleteAtSoftBreak(CursorState& cursor) {
    const bool nextIsLast = buffer_.rightLength() - 1 == 1;
    const std::uint8_t next = buffer_.byteAt(1);
    if (!nextIsLast && !isLineEnd(next)) {
        // The next line has text: it joins this one when its first word fits.
        return padAndJoin(cursor);
    }
    if (nextIsLast) {
        buffer_.deleteAtCursor();  // the empty last line goes
    } else {
        // The next line is empty: its line end goes, and a hard one ends this line.
        buffer_.moveRight();
        buffer_.deleteAtCursor();
        buffer_.moveLeft();
        if (next == HARD_BREAK) buffer_.replaceAt(0, HARD_BREAK);
    }
    settleCursor(buffer_, cursor);
    view_.paintLinesFrom(cursor.row + 1, lineEndDistance(buffer_) + 1);
}

void EditingEngine::deleteAtHardBreak(CursorState& cursor) {
    if (lineStartDistance(buffer_) == 0) {
        // An empty line is removed; the screen cursor keeps its column on the line that follows.
        buffer_.deleteAtCursor();
        toColumn(buffer_, cursor, cursor.column);
        view_.paintLinesFrom(cursor.row, lineStartOffset(buffer_));
        return;
    }
    const bool nextIsLast = buffer_.rightLength() - 1 == 1;
    if (nextIsLast || isLineEnd(buffer_.byteAt(1))) {
        buffer_.deleteAtCursor();
        settleCursor(buffer_, cursor);
        view_.paintLinesFrom(cursor.row + 1, lineEndDistance(buffer_) + 1);
        return;
    }
    // The next line has text: the line end turns soft and the next line joins when it fits.
    buffer_.replaceAt(0, SOFT_BREAK);
    padAndJoin(cursor);
}

// The cursor on a SOFT_BREAK: a gap to the right of the line end is filled with spaces first,
// then the reflow turns the break back into a space if the next line's first word fits.
void EditingEngine::padAndJoin(CursorState& cursor) {
    if (cursor.pastEnd > 1 && insertSpaces(cursor.pastEnd - 1)) cursor.pastEnd = 1;
    reflow(cursor, cursor.row, ReflowMode::FirstBreakOnly);
}

}  // namespace qn
