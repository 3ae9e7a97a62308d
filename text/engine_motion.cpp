// The engine's two entries and its cursor moves.
#include <algorithm>

#include "screen/input_line.h"
#include "text/editing_engine.h"
#include "text/line_walk.h"
#include "text/record_text.h"
#include "text/status_lines.h"

namespace qn {

// The default editor captures `this` and reads `console_` and `view_` when it is called, not now.
// The engine must therefore stay in place while that editor can run: a copy of the engine would
// carry a function that still points at the first one.
EditingEngine::EditingEngine(RecordView& view, ProgramCommandEditor editCommand)
    : view_(view),
      buffer_(view.buffer()),
      console_(view.console()),
      editCommand_(std::move(editCommand)) {
    if (!editCommand_) {
        editCommand_ = [this](std::string& command) {
            return editLine(console_, InputLineUse::ProgramCommand, command,
                            [this](Console& c) { show_document_name(c, view_.state()); });
        };
    }
}

void EditingEngine::key(CursorState& cursor, int keyValue) {
    switch (keyValue) {
        case KEY_VALUE_LEFT:
            return left(cursor);
        case KEY_VALUE_RIGHT:
            return right(cursor);
        case KEY_VALUE_UP:
            return up(cursor);
        case KEY_VALUE_DOWN:
            return down(cursor);
        case KEY_VALUE_HOME:
            return lineStart(cursor);
        case KEY_VALUE_END:
            return lineEnd(cursor);
        case KEY_VALUE_PGUP:
            return pageUp(cursor);
        case KEY_VALUE_PGDN:
            return pageDown(cursor);
        case KEY_VALUE_INS:
            return toggleMode(cursor);
        case KEY_VALUE_DEL:
            return deleteChar(cursor);
        case KEY_VALUE_DELETE_GLYPH:
            return deleteCharOrGlyph(cursor);
        case KEY_VALUE_TEXT_START:
            return textStart(cursor);
        case KEY_VALUE_TEXT_END:
            return textEnd(cursor);
        case KEY_VALUE_PROGRAM_BOX:
            return programBox(cursor);
        default:
            return;
    }
}

void EditingEngine::character(CursorState& cursor, std::uint8_t ch) {
    if (ch == key::CHAR_BACKSPACE) return backspace(cursor);
    if (ch == key::CHAR_TAB) return tab(cursor);
    if (ch == key::CHAR_ENTER) return enter(cursor);
    // Code page 437 holds accented letters and symbols above 0x7F; 0xFF is a no-break space.
    if ((ch >= 0x20 && ch <= 0x7E) || (ch >= 0x80 && ch <= 0xFE)) return typeChar(cursor, ch);
}

bool EditingEngine::stepRowDown(CursorState& cursor) {
    if (cursor.row < view_.windowRows()) {
        ++cursor.row;
        return false;
    }
    // This changes something when `row` lies beyond the window: row 12 with 10 window rows becomes
    // 10, so the caller paints the new line on the bottom row.
    cursor.row = view_.windowRows();
    console_.scrollUp();
    return true;
}

// The buffer must already stand on the new line when this is called, because the line painted
// after a scroll is found from the buffer's position.
void EditingEngine::stepRowUp(CursorState& cursor) {
    if (cursor.row > 1) {
        --cursor.row;
        return;
    }
    console_.scrollDown(1);
    view_.paintLine(1, lineStartOffset(buffer_));
}

void EditingEngine::left(CursorState& cursor) {
    if (cursor.column > 1) {
        --cursor.column;
        // In the gap the buffer stays on the line end and the two counts fall together. With "abc"
        // the line end is at position 4: column 6 with `pastEnd` 3 goes to 5 and 2, then 4 and 1;
        // the next step moves the buffer onto "c" with `pastEnd` 0.
        if (cursor.pastEnd > 1) {
            --cursor.pastEnd;
        } else {
            cursor.pastEnd = 0;
            buffer_.moveLeft();
        }
        return;
    }
    if (onFirstLine(buffer_)) return;
    toLineStart(buffer_);
    buffer_.moveLeft();  // onto the previous line's end
    --cursor.lineNumber;
    cursor.column = LINE_WIDTH;
    settleCursor(buffer_, cursor);
    stepRowUp(cursor);
}

// The cursor runs on through the gap up to column 76 before it leaves the line, however short the
// text is.
void EditingEngine::right(CursorState& cursor) {
    if (cursor.column < LINE_WIDTH) {
        if (buffer_.atLineEnd()) {
            ++cursor.pastEnd;
        } else {
            buffer_.moveRight();
            cursor.pastEnd = buffer_.atLineEnd() ? 1 : 0;
        }
        ++cursor.column;
        return;
    }
    // With at most 75 characters in a line, the buffer is already on the line end at column 76;
    // the call matters for an overlong line, whose rest is skipped.
    toLineEnd(buffer_);
    if (buffer_.atEnd()) return;
    buffer_.moveRight();
    cursor.column = 1;
    ++cursor.lineNumber;
    settleCursor(buffer_, cursor);
    // The buffer is on the new line's first byte, hence offset 0; `down` can land inside a line
    // and has to look up the start.
    if (stepRowDown(cursor)) view_.paintLine(cursor.row, 0);
}

void EditingEngine::up(CursorState& cursor) {
    if (!toPreviousLineStart(buffer_)) return;
    // The column is kept even if this line is shorter: column 40 on a line of 10 characters, whose
    // end is at position 11, gives `pastEnd` 30.
    toColumn(buffer_, cursor, cursor.column);
    --cursor.lineNumber;
    stepRowUp(cursor);
}

void EditingEngine::down(CursorState& cursor) {
    if (!toNextLineStart(buffer_)) return;
    toColumn(buffer_, cursor, cursor.column);
    ++cursor.lineNumber;
    if (stepRowDown(cursor)) view_.paintLine(cursor.row, lineStartOffset(buffer_));
}

void EditingEngine::lineStart(CursorState& cursor) {
    toLineStart(buffer_);
    cursor.column = 1;
    settleCursor(buffer_, cursor);
}

void EditingEngine::lineEnd(CursorState& cursor) {
    toLineEnd(buffer_);
    cursor.column = cursorPosition(buffer_);
    cursor.pastEnd = 1;
}

void EditingEngine::pageUp(CursorState& cursor) {
    if (onFirstLine(buffer_)) return;
    const bool fromTop = cursor.row == 1;
    // From the top row the move is one line less than a window, so the old top line remains in
    // view: 19 lines with 20 rows. From row 7 it is 6 lines up to row 1, with no repainting.
    const int wanted = fromTop ? view_.windowRows() - 1 : cursor.row - 1;
    int moved = 0;
    while (moved < wanted && toPreviousLineStart(buffer_)) ++moved;
    toColumn(buffer_, cursor, cursor.column);
    cursor.lineNumber -= moved;
    if (fromTop) {
        view_.redrawFrom(1);
    } else {
        cursor.row -= moved;
    }
}

void EditingEngine::pageDown(CursorState& cursor) {
    if (onLastLine(buffer_)) return;
    int moved = 0;
    if (cursor.row < view_.windowRows()) {
        const int wanted = view_.windowRows() - cursor.row;
        while (moved < wanted && toNextLineStart(buffer_)) ++moved;
        cursor.row += moved;
    } else {
        // From the bottom row the current line becomes row 1, and the returned count of lines
        // moved sets both `row` and `lineNumber`.
        moved = view_.drawWindowFrom(1);
        cursor.row = 1 + moved;
    }
    toColumn(buffer_, cursor, cursor.column);
    cursor.lineNumber += moved;
}

void EditingEngine::textStart(CursorState& cursor) {
    buffer_.moveLeftUntil({BODY_MARK});
    // The cursor belongs on the first body byte, never on the mark; without a mark there is
    // nothing to step over.
    if (buffer_.byteAtCursor() == BODY_MARK) buffer_.moveRight();
    cursor.column = 1;
    cursor.row = 1;
    cursor.lineNumber = 1;
    settleCursor(buffer_, cursor);
    view_.redrawFrom(1);
}

void EditingEngine::textEnd(CursorState& cursor) {
    int crossed = 0;
    while (!buffer_.atEnd()) {
        // Counting the line ends crossed keeps `lineNumber` right without a recount from the start
        // of the text.
        if (isLineEnd(buffer_.byteAtCursor())) ++crossed;
        buffer_.moveRight();
    }
    cursor.lineNumber += crossed;
    cursor.column = cursorPosition(buffer_);
    cursor.pastEnd = 1;
    cursor.row = view_.paintWindowAround(std::min(cursor.lineNumber, view_.windowRows()));
}

void EditingEngine::toggleMode(CursorState& cursor) {
    cursor.mode = cursor.mode == OVERWRITE_MODE ? INSERT_MODE : OVERWRITE_MODE;
    drawModeIndicator(console_, view_.state(), cursor.mode);
    console_.setCursorShape(cursor.mode);
}

}  // namespace qn
