/*
 * Brings the record at the end of the navigation path into the editor and paints the screen around
 * it. enterRecord loads it, giving up path steps until a record can be read, then fills the edit
 * buffer and lets one of the place functions set the cursor. Those functions count lines and
 * glyphs rightwards from the first body byte, so they must start there. The path glimpse reads its
 * records into a buffer of its own and leaves the current record alone.
 */
#include "text/record_screen.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <string>

#include "screen/editor_screen.h"
#include "screen/message_line.h"
#include "text/current_record.h"
#include "text/line_walk.h"
#include "text/record_text.h"
#include "text/status_lines.h"

namespace qn {

namespace {

// Two blocks of three rows: the grandparent takes rows 3 to 5, the parent rows 6 to 8.
constexpr int GLIMPSE_FIRST_ROW = 3;
constexpr int PARENT_FIRST_ROW = 6;
constexpr int GLIMPSE_LAST_ROW = 8;

bool isBreak(char c) {
    // char may be signed, so the byte is made unsigned before it is compared with the break codes.
    const auto b = static_cast<std::uint8_t>(c);
    return b == SOFT_BREAK || b == HARD_BREAK;
}

// The body line that holds body[offset] (the last line when offset is the body's length).
std::string_view lineAround(std::string_view body, std::size_t offset) {
    offset = std::min(offset, body.size());
    // Only the byte before start is tested, so an offset on a break belongs to the line that break
    // ends: in a b break c, offset 2 gives "ab" and offset 3 gives "c".
    std::size_t start = offset;
    while (start > 0 && !isBreak(body[start - 1])) --start;
    std::size_t end = start;
    while (end < body.size() && !isBreak(body[end])) ++end;
    return body.substr(start, std::min<std::size_t>(end - start, LINE_WIDTH));
}

void clearArea(Console& console, int firstRow, int lastRow, int background) {
    for (int row = firstRow; row <= lastRow; ++row)
        console.paint(std::string(78, ' '), row, 2, background, 7, RowBase::Screen);
}

void paintRecordGlimpse(Console& console, RecordStore& store, RecordBuffer& scratch, PathStep step,
                        int firstRow, int background, int foreground) {
    // Cleared before the load, so a record that can't be read leaves blank rows and not the text
    // of an earlier one.
    clearArea(console, firstRow, firstRow + 2, background);
    if (step.record == NO_RECORD || store.load_record(OPEN_SLOT, step.record, scratch) != 0) return;
    const std::string_view body = splitRecordText(scratch.textView()).body;
    console.paint(lineAround(body, 0), firstRow, 3, background, foreground, RowBase::Screen);
    // When the link's glyph is not found, the second row shows the body's last line.
    std::size_t linkAt = body.size();
    // A picked step counts body bytes from 1, so value 1 means offset 0; the max keeps a value of
    // 0 from turning into a huge unsigned offset.
    if (step.byPicked)
        linkAt = static_cast<std::size_t>(std::max(step.value - 1, 0));
    else if (const auto offset = glyphOffset(body, step.value))
        linkAt = *offset;
    console.paint(lineAround(body, linkAt), firstRow + 1, 3, background, foreground,
                  RowBase::Screen);
}

}  // namespace

void drawPathGlimpse(Console& console, RecordStore& store, int pathLevel, PathStep grandparent,
                     PathStep parent) {
    const int cyan = console.pick(role::FRAME_BACKGROUND);
    if (pathLevel <= 0) {
        clearArea(console, GLIMPSE_FIRST_ROW, GLIMPSE_LAST_ROW, cyan);
        if (console.displayMode() != MODE_COLOUR)
            console.paint(std::string(78, static_cast<char>(0xB0)), GLIMPSE_LAST_ROW, 2, 0, 7,
                          RowBase::Screen);
        return;
    }
    // One scratch buffer serves both glimpses in turn; each is painted before the next load
    // overwrites the text its views point into.
    auto scratch = std::make_unique<RecordBuffer>();
    if (pathLevel == 1)
        clearArea(console, GLIMPSE_FIRST_ROW, PARENT_FIRST_ROW - 1, cyan);
    else
        paintRecordGlimpse(console, store, *scratch, grandparent, GLIMPSE_FIRST_ROW,
                           console.pick(role::glimpse::GRANDPARENT_BACKGROUND),
                           console.pick(role::glimpse::GRANDPARENT_TEXT));
    paintRecordGlimpse(console, store, *scratch, parent, PARENT_FIRST_ROW,
                       console.pick(role::glimpse::PARENT_BACKGROUND),
                       console.pick(role::glimpse::PARENT_TEXT));
}

RecordScreen::RecordScreen(RecordView& view, RecordStore& store, RecordBuffer& record)
    : view_(view), store_(store), record_(record) {}

void RecordScreen::drawPathGlimpse(const PathSteps& path) {
    const int level = path.level();
    const PathStep none{};
    // The step at `level` is the current record itself, so at level 3 the glimpse shows steps 1
    // and 2. The qn:: picks the free function, which the member of the same name would otherwise
    // hide.
    qn::drawPathGlimpse(view_.console(), store_, level, level >= 2 ? path.step(level - 2) : none,
                        level >= 1 ? path.step(level - 1) : none);
}

int RecordScreen::storeRecord() {
    return qn::storeRecord(view_.buffer(), store_, OPEN_SLOT, record_);
}

bool RecordScreen::enterRecord(PathSteps& path, CursorState& cursor, Placement how, int n) {
    Console& console = view_.console();
    ViewState& state = view_.state();
    bool readable = true;
    RecordNumber number;
    PathStep step;
    // Each pass tries the last step of the path. The glimpse and the path length are drawn again
    // every time, because a dropped step changes both.
    for (;;) {
        if (state.halfScreen()) drawPathGlimpse(path);
        state.pathLength = path.level();
        drawPathLengthField(console, state);
        step = path.step(path.level());
        // A picked step has no link ordinal to search for, so its value is used as a body offset
        // instead.
        if (step.byPicked && how == Placement::ByLink) {
            how = Placement::ByBodyOffset;
            n = step.value;
        }
        number = step.record;
        if (number != NO_RECORD && store_.load_record(OPEN_SLOT, number, record_) == 0) break;
        const int level = path.level();
        const PathStep before = level > 0 ? path.step(level - 1) : PathStep{};
        // The step before tells how the lost record was reached: a negative value there is the
        // ordinal of a cross-reference or program glyph, and so selects the cross-reference
        // message.
        const bool byCrossReference =
            !before.byPicked && before.record != NO_RECORD && before.value < 0;
        showMessage(console, byCrossReference ? XREF_GONE_MESSAGE : CHILD_GONE_MESSAGE,
                    MESSAGE_ENTER);
        if (level == 0 && number == ROOT_RECORD) {
            // Not even the root: show an empty body rather than ask again forever.
            record_.number = NO_RECORD;
            record_.setText(std::string(1, static_cast<char>(BODY_MARK)));
            readable = false;
            break;
        }
        path.dropLastStep();
        // The placement asked for was meant for the record that could not be read. In the record
        // before it, the cursor goes to the place its own step holds.
        how = Placement::ByLink;
        n = 0;
    }
    EditBuffer& buffer = view_.buffer();
    loadForEditing(buffer, record_);
    // An unreadable root is not looked up in the store and shows level 0; otherwise the level
    // shown is one less than the store's, never below 0.
    state.level = readable ? std::max(store_.record_level(number) - 1, 0) : 0;
    drawLevelField(console, state);

    cursor.lineNumber = 1;
    // A step left by GO TO PICKED holds a body offset, not a link ordinal.
    const int ordinal = step.byPicked ? 0 : step.value;
    // A pending return position goes before whatever placement the caller asked for.
    if (state.returnPosition.pending()) {
        placeAtReturnPosition(cursor);
    } else if (how == Placement::ByLine) {
        // A failed placeByLine has put the cursor back at the body start, which is where
        // placeByLink has to begin counting.
        if (!placeByLine(cursor, n)) placeByLink(cursor, ordinal);
    } else if (how == Placement::ByBodyOffset) {
        if (!placeByBodyOffset(cursor, n)) placeByLink(cursor, ordinal);
    } else {
        placeByLink(cursor, ordinal);
    }
    cursor.row = 1;
    view_.redrawFrom(1);
    console.setTextColour(view_.textForeground());
    console.setBackground(view_.textBackground());
    return readable;
}

void RecordScreen::toBodyStart(CursorState& cursor) {
    EditBuffer& buffer = view_.buffer();
    buffer.moveLeftUntil({BODY_MARK});
    if (buffer.byteAtCursor() == BODY_MARK) buffer.moveRight();
    cursor.lineNumber = 1;
    // Set before settleCursor, which on a line end keeps a column to the right of the text; on an
    // empty first line the old column would otherwise survive.
    cursor.column = 1;
    settleCursor(buffer, cursor);
}

void RecordScreen::placeAtReturnPosition(CursorState& cursor) {
    EditBuffer& buffer = view_.buffer();
    ReturnPosition& back = view_.state().returnPosition;
    // The column arrives negated: a stored -12 becomes 12, which is at most 11 steps right from
    // the line's start.
    back.column = -back.column;
    int line = 1;
    while (line < back.lineNumber && toNextLineStart(buffer)) ++line;
    // If the record now has fewer lines than the saved number, this is its last line.
    cursor.lineNumber = line;
    const int steps = std::min(back.column - 1, lineEndDistance(buffer));
    for (int i = 0; i < steps; ++i) buffer.moveRight();
    cursor.column = steps + 1;
    settleCursor(buffer, cursor);
}

bool RecordScreen::placeByLine(CursorState& cursor, int line) {
    EditBuffer& buffer = view_.buffer();
    int reached = 1;
    while (reached < line && toNextLineStart(buffer)) ++reached;
    // Too few lines in the body. The walk has already moved the cursor, so it is taken back before
    // the caller tries another placement.
    if (reached < line) {
        toBodyStart(cursor);
        return false;
    }
    cursor.lineNumber = reached;
    cursor.column = 1;
    settleCursor(buffer, cursor);
    return true;
}

bool RecordScreen::placeByBodyOffset(CursorState& cursor, int offset) {
    EditBuffer& buffer = view_.buffer();
    int lines = 1;
    for (int i = 1; i < offset; ++i) {
        if (buffer.atEnd()) {
            toBodyStart(cursor);
            return false;
        }
        if (isLineEnd(buffer.byteAtCursor())) ++lines;
        buffer.moveRight();
    }
    cursor.lineNumber = lines;
    settleCursor(buffer, cursor);
    return true;
}

void RecordScreen::placeByLink(CursorState& cursor, int ordinal) {
    EditBuffer& buffer = view_.buffer();
    const int sign = ordinal > 0 ? 1 : -1;
    // Ordinal -2 gives sign -1 and left 2, so the walk stops on the second glyph of that sign.
    // Ordinal 0 gives left 0 and the cursor stays at the body start; with too few glyphs it ends
    // on the END_MARK.
    int left = ordinal * sign;
    int lines = 1;
    while (left > 0 && !buffer.atEnd()) {
        const std::uint8_t b = buffer.byteAtCursor();
        // Leaves the loop before the step right, so the cursor stands on the glyph and not behind
        // it.
        if (ordinalSign(b) == sign && --left == 0) break;
        if (isLineEnd(b)) ++lines;
        buffer.moveRight();
    }
    cursor.lineNumber = lines;
    cursor.column = cursorPosition(buffer);
    settleCursor(buffer, cursor);
}

void RecordScreen::restoreEditorScreen(const PathSteps& path, CursorState& cursor, int cursorRow,
                                       bool resetVideo) {
    Console& console = view_.console();
    const ViewState& state = view_.state();
    if (resetVideo) {
        console.editWindow();
        console.setCursorShape(cursor.mode);
    } else {
        redrawEditorScreen(console, [&](Console& c) { drawStatusLine1(c, state); });
        drawStatusLine2(console, state, cursor);
    }
    const int row = std::clamp(std::min(cursorRow, cursor.lineNumber), 1, view_.windowRows());
    cursor.row = view_.paintWindowAround(row);
    if (state.halfScreen()) drawPathGlimpse(path);
    console.setTextColour(view_.textForeground());
    console.setBackground(view_.textBackground());
}

void RecordScreen::toggleScreenMode(const PathSteps& path, CursorState& cursor) {
    ViewState& state = view_.state();
    // Changed before the screen is restored, because restoreEditorScreen asks the state whether
    // the path glimpse has to be drawn.
    state.screenMode = state.halfScreen() ? FULL_SCREEN : HALF_SCREEN;
    applyScreenMode(view_.console(), state.screenMode);
    restoreEditorScreen(path, cursor, std::min(cursor.row, view_.windowRows()), false);
}

}  // namespace qn
