/*
 * Takes a stretch of text into a block string and puts such a string back in at the cursor. During
 * selection one end stays fixed as a text offset while the other is the edit buffer's own
 * position, so the keys move the buffer and the CursorState together. The bytes between the two
 * are painted highlighted before each key is read, then converted by blockOf and, for a cut,
 * deleted. Text offsets count from the start of the text but byteAt counts from the buffer's
 * position, so the helpers convert between them. Cutting and adding both finish with a reflow.
 */
#include "text/text_block.h"

#include <algorithm>
#include <cctype>

#include "screen/message_line.h"
#include "text/block_reflow.h"
#include "text/line_walk.h"
#include "text/record_text.h"
#include "text/status_lines.h"

namespace qn {

namespace {

constexpr int FIRST_TEXT_COLUMN = 3;  // position 1 of a line
constexpr int LAST_TEXT_COLUMN = 78;

// The free end may stand on a line end but not in the space right of it.
void ontoLineEnd(CursorState& cursor) {
    // Only the CursorState changes here; the buffer is not moved. With pastEnd 4 at column 14 the
    // cursor goes to column 11 with pastEnd 1.
    if (cursor.pastEnd <= 1) return;
    cursor.column -= cursor.pastEnd - 1;
    cursor.pastEnd = 1;
}

void settleOnByte(const EditBuffer& buffer, CursorState& cursor) {
    // Column and pastEnd are derived from the buffer's position, so this must follow the move.
    cursor.column = cursorPosition(buffer);
    cursor.pastEnd = buffer.atLineEnd() ? 1 : 0;
}

// One byte left or right; a line end counts as a byte, and crossing one changes the line. At the
// top and bottom rows the row stays and the window follows when it is painted.
void stepLeft(EditBuffer& buffer, CursorState& cursor) {
    if (buffer.atStart() || buffer.byteAt(-1) == BODY_MARK) return;
    buffer.moveLeft();
    // A step left that arrives on a line end has entered the line above.
    if (buffer.atLineEnd()) {
        --cursor.lineNumber;
        cursor.row = std::max(cursor.row - 1, 1);
    }
    settleOnByte(buffer, cursor);
}

void stepRight(const RecordView& view, EditBuffer& buffer, CursorState& cursor) {
    if (buffer.atEnd()) return;
    // Has to be read before the move: afterwards the buffer stands on the next line's first byte.
    const bool crossing = buffer.atLineEnd();
    buffer.moveRight();
    if (crossing) {
        ++cursor.lineNumber;
        cursor.row = std::min(cursor.row + 1, view.windowRows());
    }
    settleOnByte(buffer, cursor);
}

void moveFreeEnd(EditingEngine& engine, RecordView& view, CursorState& cursor, int scan) {
    EditBuffer& buffer = view.buffer();
    switch (scan) {
        // The single steps leave pastEnd at 0 or 1 themselves; the engine's moves go through
        // ontoLineEnd below.
        case KEY_VALUE_LEFT:
            return stepLeft(buffer, cursor);
        case KEY_VALUE_RIGHT:
            return stepRight(view, buffer, cursor);
        case KEY_VALUE_UP:
            engine.up(cursor);
            break;
        case KEY_VALUE_DOWN:
            engine.down(cursor);
            break;
        case KEY_VALUE_PGUP:
            engine.pageUp(cursor);
            break;
        case KEY_VALUE_PGDN:
            engine.pageDown(cursor);
            break;
        case KEY_VALUE_HOME:
            engine.lineStart(cursor);
            break;
        case KEY_VALUE_END:
            engine.lineEnd(cursor);
            break;
        default:
            return;
    }
    ontoLineEnd(cursor);
}

// The window with the cursor's line at its row and the bytes from `first` to `last` (text
// offsets, both included) highlighted; a selected line end shows as a highlighted blank.
void paintSelection(RecordView& view, const CursorState& cursor, int first, int last) {
    Console& console = view.console();
    const EditBuffer& buffer = view.buffer();
    const int base = buffer.offset();
    // Offsets from here on are relative to the buffer's position, so those of bytes left of it are
    // negative; this one is the terminator's.
    const int endMark = buffer.rightLength() - 1;
    const int normalBg = view.textBackground();
    const int normalFg = view.textForeground();
    const int markedBg = console.pick(role::SELECTION_BACKGROUND);
    int reached = 0;
    int start = lineStartAbove(buffer, cursor.row - 1, reached);
    for (int row = 1; row <= view.windowRows(); ++row) {
        // The last line has been painted, so the rows left over are blanked.
        if (start > endMark) {
            view.clearRows(row, view.windowRows());
            return;
        }
        const int end = lineEndOffset(buffer, start);
        for (int k = start; k <= end && k - start < LINE_WIDTH; ++k) {
            // Adding base turns the relative offset into a text offset. With base 40 and a
            // selection from 35 to 42, k from -5 to 2 is highlighted.
            const bool marked = base + k >= first && base + k <= last;
            const char ch = k == end ? ' ' : static_cast<char>(buffer.byteAt(k));
            console.paint(std::string_view(&ch, 1), row, FIRST_TEXT_COLUMN + k - start,
                          marked ? markedBg : normalBg, marked ? 0 : normalFg, RowBase::Window);
        }
        // The first cell right of the line end's blank: a line of 10 bytes takes columns 3 to 13,
        // so the fill starts at 14. A line that reaches the last column needs no fill.
        const int after = FIRST_TEXT_COLUMN + std::min(end - start + 1, LINE_WIDTH);
        if (after <= LAST_TEXT_COLUMN) console.fillRow(row, after, normalBg, normalFg);
        start = end + 1;
    }
}

std::string selectedBytes(const EditBuffer& buffer, int first, int last) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(last - first + 1));
    // Both ends are included, so one byte is taken even when first equals last.
    for (int t = first; t <= last; ++t)
        bytes.push_back(static_cast<char>(buffer.byteAt(t - buffer.offset())));
    return bytes;
}

// Takes the selection out of the text; the cursor lands on the byte that followed it.
void removeSelection(EditingEngine& engine, RecordView& view, CursorState& cursor, int first,
                     int last, bool freeEndAfterAnchor) {
    EditBuffer& buffer = view.buffer();
    moveBy(buffer, first - buffer.offset());
    // The buffer stays put while the following bytes close up, so one deletion per selected byte
    // is enough. The atEnd test keeps the terminator in the text when the selection reaches it.
    for (int n = last - first + 1; n > 0 && !buffer.atEnd(); --n) buffer.deleteAtCursor();
    const int lineBefore = cursor.lineNumber;
    cursor.lineNumber = countLineNumber(buffer);
    if (freeEndAfterAnchor) cursor.row = std::max(cursor.row - (lineBefore - cursor.lineNumber), 1);
    reflowAfterChange(engine, view, cursor);
}

}  // namespace

std::string blockOf(std::string_view selection, const PrintCharacters& characters, bool& heldLink) {
    heldLink = false;
    std::string out;
    out.reserve(selection.size() + 1);
    // Set once any line end is met, which decides below whether the block has to finish with one.
    bool lineEnds = false;
    for (char ch : selection) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == END_MARK) {
            out.push_back(static_cast<char>(HARD_BREAK));
            lineEnds = true;
            break;
        }
        if (isLinkGlyph(b)) {
            heldLink = true;
            const std::uint8_t stand = b == CHILD_GLYPH  ? characters.child
                                       : b == XREF_GLYPH ? characters.crossReference
                                                         : characters.program;
            out.push_back(static_cast<char>(stand));
            continue;
        }
        lineEnds = lineEnds || b == SOFT_BREAK || b == HARD_BREAK;
        out.push_back(ch);
    }
    // "ab", a line end and "cd" gets a HARD_BREAK added, while "abcd" alone stays as it is and can
    // go into the middle of a line.
    if (lineEnds && !out.empty()) {
        const auto lastByte = static_cast<std::uint8_t>(out.back());
        if (lastByte != SOFT_BREAK && lastByte != HARD_BREAK)
            out.push_back(static_cast<char>(HARD_BREAK));
    }
    return out;
}

bool getBlock(EditingEngine& engine, RecordView& view, CursorState& cursor,
              const PrintCharacters& characters, std::string& block) {
    Console& console = view.console();
    EditBuffer& buffer = view.buffer();
    ViewState& state = view.state();
    console.showCursor(true);
    console.setCursorShape(INSERT_MODE);
    showMessage(console, GET_BLOCK_NOTICE, MESSAGE_ROW1);
    const bool menuOpen = state.menuOpen;
    state.menuOpen = true;  // status line 2 without "[Esc]-To Menu" while the keys are ours
    drawStatusLine2(console, state, cursor);
    state.menuOpen = menuOpen;

    ontoLineEnd(cursor);
    // A text offset stays valid while the buffer's position moves, because no text changes until
    // the loop is over.
    const int anchor = buffer.offset();
    int action = 0;
    while (action == 0) {
        const int freeEnd = buffer.offset();
        // The free end may be on either side of the anchor, hence the min and max. With no
        // movement the selection is the one byte under the cursor.
        paintSelection(view, cursor, std::min(anchor, freeEnd), std::max(anchor, freeEnd));
        showPosition(console, state, cursor);
        const KeyEvent key = console.readKey();
        if (key.code == key::ESC) break;
        if (key.extended()) {
            moveFreeEnd(engine, view, cursor, key.scan());
            continue;
        }
        // D is turned into M, since both cut the text into the block. Other characters leave
        // action at 0 and the loop goes on.
        const int letter = std::toupper(key.ch);
        if (letter == 'C' || letter == 'M' || letter == 'D') action = letter == 'D' ? 'M' : letter;
    }
    // Repainting removes the highlight on every way out, Esc included, and may settle the cursor
    // on another row.
    cursor.row = view.paintWindowAround(cursor.row);
    if (action == 0) return false;

    const int freeEnd = buffer.offset();
    const int first = std::min(anchor, freeEnd);
    const int last = std::max(anchor, freeEnd);
    bool heldLink = false;
    // The block is filled before the checks below, so a refused move or delete still leaves a copy
    // of the selection in it.
    block = blockOf(selectedBytes(buffer, first, last), characters, heldLink);
    // A read-only document's text can be copied from, never cut.
    if (action == 'M' && state.readOnly) {
        showMessage(console, READ_ONLY_MESSAGE, MESSAGE_ENTER);
        return false;
    }
    if (action == 'M' && heldLink) {
        showMessage(console, BLOCK_WITH_LINKS_MESSAGE, MESSAGE_ENTER);
        return false;
    }
    if (action == 'C') return false;
    removeSelection(engine, view, cursor, first, last, freeEnd > anchor);
    return true;
}

bool addBlock(EditingEngine& engine, RecordView& view, CursorState& cursor,
              const std::string& block) {
    Console& console = view.console();
    EditBuffer& buffer = view.buffer();
    if (block.empty()) {
        showMessage(console, BLOCK_EMPTY_MESSAGE, MESSAGE_ENTER);
        return false;
    }
    const int length = static_cast<int>(block.size());
    // On a byte or on the line end itself one space is enough. With pastEnd 4, three spaces fill
    // the gap and the fourth falls on the cursor's cell, with the block right after it.
    const int spaces = std::max(cursor.pastEnd, 1);
    // Both limits are tested before the first insert, so a refusal leaves the text untouched. A
    // block of 100 bytes at pastEnd 4 is counted as 105 against the record's capacity and needs
    // 104 bytes of buffer room.
    if (length + cursor.pastEnd + 1 + buffer.textLength() > RECORD_TEXT_CAPACITY ||
        buffer.room() < length + spaces) {
        showMessage(console, RECORD_TOO_FULL_MESSAGE, MESSAGE_ENTER);
        return false;
    }
    showWorking(console);
    for (int i = 0; i < spaces; ++i) buffer.insert(' ');
    for (char ch : block) buffer.insert(static_cast<std::uint8_t>(ch));
    moveBy(buffer, -(length + 1));  // onto the space in front of the block
    reflowAfterChange(engine, view, cursor);
    return true;
}

}  // namespace qn
