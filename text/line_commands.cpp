#include "text/line_commands.h"

#include "text/line_walk.h"
#include "text/record_text.h"
#include "text/status_lines.h"

namespace qn {

namespace {

bool lineHoldsGlyph(const EditBuffer& buffer) {
    const int end = lineEndOffset(buffer, 0);
    for (int k = lineStartOffset(buffer); k < end; ++k)
        if (isLinkGlyph(buffer.byteAt(k))) return true;
    return false;
}

// The line starts the cursor's line at column 1, `pastEnd` by the byte under the cursor.
void atLineStart(const EditBuffer& buffer, CursorState& cursor) {
    cursor.column = 1;
    cursor.pastEnd = buffer.atLineEnd() ? 1 : 0;
}

}  // namespace

bool deleteLine(RecordView& view, CursorState& cursor, std::string& held) {
    EditBuffer& buffer = view.buffer();
    if (lineHoldsGlyph(buffer)) return false;
    const int lengthBefore = buffer.textLength();
    toLineStart(buffer);
    if (!buffer.atLineEnd()) {
        held.clear();
        while (!buffer.atLineEnd()) {
            held.push_back(static_cast<char>(buffer.byteAtCursor()));
            buffer.deleteAtCursor();
        }
        held.push_back(static_cast<char>(HARD_BREAK));
        view.clearRows(cursor.row, cursor.row);
    }
    if (!buffer.atEnd()) {
        // The line's own end goes, unless the line continued a paragraph: then the SOFT_BREAK
        // before it goes, so a HARD_BREAK of its own still ends the paragraph.
        if (buffer.leftLength() > 0 && buffer.byteAt(-1) == SOFT_BREAK) {
            buffer.moveLeft();
            buffer.deleteAtCursor();
            buffer.moveRight();
        } else {
            buffer.deleteAtCursor();
        }
    }
    atLineStart(buffer, cursor);
    view.redrawFrom(cursor.row);
    if (lengthBefore >= NEAR_CAPACITY && buffer.textLength() < NEAR_CAPACITY)
        drawSizeIndicator(view.console(), view.state(), cursor, INDICATOR_CLEARED);
    return true;
}

bool undeleteLine(RecordView& view, CursorState& cursor, const std::string& held) {
    EditBuffer& buffer = view.buffer();
    const int length = static_cast<int>(held.size());
    if (length == 0 || length + buffer.textLength() > RECORD_TEXT_CAPACITY) return false;
    if (buffer.room() < length) return false;
    toLineStart(buffer);
    for (char ch : held) buffer.insert(static_cast<std::uint8_t>(ch));
    for (int i = 0; i < length; ++i) buffer.moveLeft();
    atLineStart(buffer, cursor);
    view.redrawFrom(cursor.row);
    return true;
}

}  // namespace qn
