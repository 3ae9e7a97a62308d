#include "text/block_reflow.h"

#include <algorithm>

#include "text/line_walk.h"
#include "text/record_text.h"

namespace qn {

namespace {

// A SOFT_BREAK before the 76th character of every line of the paragraph that has one.
void breakOverlongLines(EditBuffer& buffer) {
    int count = 0;
    for (int k = lineStartOffset(buffer); k < buffer.rightLength(); ++k) {
        const std::uint8_t b = buffer.byteAt(k);
        if (b == HARD_BREAK || b == END_MARK) return;
        count = b == SOFT_BREAK ? 0 : count + 1;
        if (count <= LINE_CHARACTERS) continue;
        if (buffer.room() < 1) return;
        buffer.mark(Mark::SecondSaved);
        moveBy(buffer, k);
        buffer.insert(SOFT_BREAK);
        buffer.seek(Mark::SecondSaved);
        // The byte that was at k now starts a line; after the cursor it moved one place on.
        if (k > 0) ++k;
        count = 1;
    }
}

}  // namespace

int countLineNumber(const EditBuffer& buffer) {
    int line = 1;
    for (int k = -1; k >= -buffer.leftLength(); --k) {
        const std::uint8_t b = buffer.byteAt(k);
        if (b == BODY_MARK) break;
        if (b == SOFT_BREAK || b == HARD_BREAK) ++line;
    }
    return line;
}

void moveBy(EditBuffer& buffer, int offset) {
    for (; offset > 0 && buffer.moveRight(); --offset) {
    }
    for (; offset < 0 && buffer.moveLeft(); ++offset) {
    }
}

void reflowAfterChange(EditingEngine& engine, RecordView& view, CursorState& cursor, bool repaint) {
    EditBuffer& buffer = view.buffer();
    const int lineBefore = cursor.lineNumber;
    engine.reflow(cursor, cursor.row, ReflowMode::WholeParagraph);
    breakOverlongLines(buffer);
    cursor.lineNumber = countLineNumber(buffer);
    cursor.row = std::clamp(cursor.row + cursor.lineNumber - lineBefore, 1, view.windowRows());
    settleCursor(buffer, cursor);
    if (repaint) cursor.row = view.paintWindowAround(cursor.row);
}

}  // namespace qn
