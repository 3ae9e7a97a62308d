/*
 * Moves the user from record to record and between the link glyphs of one record. Following a
 * record link, going back and jumping to the pick share one order: check the path, save when
 * dirty, change the path in the hand-off block, then call enterRecord to show the new top. A
 * program link instead fills the block for the launcher and enters no record. Stepping between
 * glyphs stays in the buffer and only corrects the cursor state.
 */
#include "control/navigation.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "control/editor_context.h"
#include "control/editor_tools.h"
#include "screen/message_line.h"
#include "state/handoff_block.h"
#include "state/navigation_path.h"
#include "state/picked_link_fields.h"
#include "text/line_walk.h"
#include "text/link_entries.h"
#include "text/record_text.h"

namespace qn {

namespace {

// The byte at `index` from the start of the text; the link list always lies before the cursor
// while the cursor is in the body, but the walk works wherever the cursor stands.
std::uint8_t textByte(const EditBuffer& buffer, int index) {
    // byteAt counts from the cursor: with 5 bytes before it, index 0 becomes byteAt(-5).
    return buffer.byteAt(index - buffer.leftLength());
}

int textLengthWithoutEnd(const EditBuffer& buffer) {
    return buffer.textLength() - 1;
}

// What the link list says about the entry of one link.
struct LinkTarget {
    enum Kind { Missing, Record, Program } kind = Missing;
    RecordNumber record;
    std::string command;
};

// The entry of the ordinal's link, read from the link list at the start of the text.
LinkTarget findTarget(const EditBuffer& buffer, int ordinal) {
    std::string list;
    const int length = textLengthWithoutEnd(buffer);
    // Copies up to and including BODY_MARK, so the lookup sees no body text; without a mark it
    // takes everything before the last byte.
    for (int i = 0; i < length; ++i) {
        list.push_back(static_cast<char>(textByte(buffer, i)));
        if (textByte(buffer, i) == BODY_MARK) break;
    }
    const std::optional<LinkEntry> entry = entryOfOrdinal(list, ordinal);
    if (!entry) return {};
    if (entry->kind == LinkKind::Program) return {LinkTarget::Program, NO_RECORD, entry->command};
    // A path entry cannot hold a number past the signed 32 bits.
    if (entry->target.value > static_cast<std::uint32_t>(INT32_MAX)) return {};
    return {LinkTarget::Record, entry->target, {}};
}

RecordNumber currentRecordNumber(EditorContext& context) {
    return context.record().number;
}

// Everything the launcher needs to run the command and the resumed editor needs to come back
// here. Refused, with nothing written, when the command or the document name does not fit.
FollowResult handOverProgramLink(EditorContext& context, const std::string& command, int k,
                                 bool& dirty) {
    Console& console = context.console();
    // Both checks come before the first write, so a refused link leaves block, path and dirty flag
    // as they were.
    if (command.size() > MAX_PROGRAM_COMMAND) {
        showMessage(console, COMMAND_TOO_LONG_MESSAGE, MESSAGE_ENTER);
        return FollowResult::Nothing;
    }
    const std::string& name = context.store().slot(OPEN_SLOT).baseName;
    if (name.size() > MAX_HANDOFF_DOCUMENT_NAME || name.find('\0') != std::string::npos) {
        showMessage(console, NAME_TOO_LONG_MESSAGE, MESSAGE_ENTER);
        return FollowResult::Nothing;
    }
    HandoffBlock& block = context.block();
    // The level stays the same; only the top step is rewritten. For ordinal -2, k is 2 and -2 is
    // stored, here and as the resume ordinal.
    NavigationPath(block, PathId::Current).setTopStep(link_step(currentRecordNumber(context), -k));
    block.setScreenMode(static_cast<std::int16_t>(context.view().screenMode));
    write_picked_link(block, context.pickedLink());
    block.setProgramCommand(command);
    // The status carries the colour mode across the program run; resume_from_block in startup.cpp
    // reads it back.
    block.setStatus(static_cast<std::int16_t>(context.colourMode()));
    block.setResumeOrdinal(static_cast<std::int16_t>(-k));
    block.setDocumentName(name);
    save_if_dirty(context, dirty);
    return FollowResult::ProgramLink;
}

// Moves the cursor onto the record's first body byte.
void toBodyStart(EditBuffer& buffer) {
    buffer.moveLeftUntil({BODY_MARK});
    if (buffer.byteAtCursor() == BODY_MARK) buffer.moveRight();
}

// Brings the cursor state in line with a buffer cursor that has already moved. `rowChange` is the
// signed count of line ends crossed: from row 3, a change of -4 gives -1, outside the window, so
// the cursor goes to row 1 and the window is redrawn from there.
void settleAfterLinkMove(EditorTools& tools, int rowChange) {
    CursorState& cursor = tools.cursor;
    EditBuffer& buffer = tools.view.buffer();
    cursor.lineNumber += rowChange;
    cursor.column = cursorPosition(buffer);
    cursor.pastEnd = buffer.atLineEnd() ? 1 : 0;
    const int row = cursor.row + rowChange;
    if (row < 1 || row > tools.view.windowRows()) {
        cursor.row = 1;
        tools.view.redrawFrom(1);
    } else {
        cursor.row = row;
    }
}

}  // namespace

int link_ordinal_at_cursor(const EditBuffer& buffer) {
    return linkOrdinal(buffer);
}

// Counts leftwards to BODY_MARK. On the first body byte the mark is directly before the cursor, so
// n stays 0 and the result is 1; on the third byte it is 3. Without a mark the count ends at the
// start of the text.
int body_offset(const EditBuffer& buffer) {
    int n = 0;
    while (n < buffer.leftLength() && buffer.byteAt(-1 - n) != BODY_MARK) ++n;
    return n + 1;
}

FollowResult follow_link(EditorContext& context, int ordinal, bool& dirty) {
    if (ordinal == 0) return FollowResult::Nothing;
    NavigationPath path(context.block(), PathId::Current);
    if (path.full()) return FollowResult::Nothing;
    EditBuffer& buffer = context.buffer();
    // An ordinal whose sign does not fit the glyph under the cursor is ignored without a message.
    if (ordinalSign(buffer.byteAtCursor()) != (ordinal > 0 ? 1 : -1)) return FollowResult::Nothing;
    const int k = std::abs(ordinal);
    const LinkTarget target = findTarget(buffer, ordinal);
    if (target.kind == LinkTarget::Missing) {
        showMessage(context.console(), NONFUNCTIONAL_LINK_MESSAGE, MESSAGE_ENTER);
        return FollowResult::Nothing;
    }
    if (target.kind == LinkTarget::Program)
        return handOverProgramLink(context, target.command, k, dirty);

    save_if_dirty(context, dirty);
    // The step being left keeps the ordinal, so that go_back can return the cursor to this glyph.
    path.push(link_step(currentRecordNumber(context), ordinal), link_step(target.record));
    EditorTools(context).enterRecord();
    return FollowResult::Moved;
}

bool go_back(EditorContext& context, bool& dirty) {
    NavigationPath path(context.block(), PathId::Current);
    if (path.level() == 0) return false;
    save_if_dirty(context, dirty);
    path.pop();
    EditorTools(context).enterRecord();
    return true;
}

bool go_to_picked(EditorContext& context, bool& dirty) {
    const PathStep picked = picked_link_step(context.pickedLink());
    NavigationPath path(context.block(), PathId::Current);
    if (picked.record == NO_RECORD || path.full()) return false;
    // Taken before enterRecord replaces the record shown. A jump follows no glyph, so the step
    // left keeps a body offset instead of an ordinal.
    const int offset = body_offset(context.buffer());
    save_if_dirty(context, dirty);
    path.push(picked_step(currentRecordNumber(context), offset), picked);
    EditorTools(context).enterRecord();
    return true;
}

void previous_link(EditorContext& context) {
    EditorTools tools(context);
    EditBuffer& buffer = context.buffer();
    int lineEnds = 0;
    auto stepLeft = [&] {
        if (!buffer.moveLeft()) return false;
        const std::uint8_t b = buffer.byteAtCursor();
        // Counted on landing, since moving left onto a break enters the line above; stepRight
        // counts a break on leaving it.
        if (b == SOFT_BREAK || b == HARD_BREAK) ++lineEnds;
        return true;
    };
    const std::uint8_t here = buffer.byteAtCursor();
    // Without this step a cursor on a glyph would find the same glyph again.
    if (isLinkGlyph(here) || isLineEnd(here)) stepLeft();
    while (!isLinkGlyph(buffer.byteAtCursor()) && buffer.byteAtCursor() != BODY_MARK &&
           stepLeft()) {
    }
    if (buffer.byteAtCursor() == BODY_MARK) toBodyStart(buffer);
    settleAfterLinkMove(tools, -lineEnds);
}

void next_link(EditorContext& context) {
    EditorTools tools(context);
    EditBuffer& buffer = context.buffer();
    int lineEnds = 0;
    auto stepRight = [&] {
        const std::uint8_t b = buffer.byteAtCursor();
        if (!buffer.moveRight()) return false;
        if (b == SOFT_BREAK || b == HARD_BREAK) ++lineEnds;
        return true;
    };
    if (isLinkGlyph(buffer.byteAtCursor())) stepRight();
    // With no glyph ahead the cursor stops at the end. From the start of a line "ab" with a glyph
    // opening the next line, the steps pass a, b and the break, so lineEnds is 1.
    while (!isLinkGlyph(buffer.byteAtCursor()) && !buffer.atEnd() && stepRight()) {
    }
    settleAfterLinkMove(tools, lineEnds);
}

void other_path(EditorContext& context, bool& dirty) {
    HandoffBlock& block = context.block();
    exchange_paths(block);

    CursorState& cursor = context.cursor();
    // Held aside because the next line overwrites it; the column fields below are likewise read
    // before they are written.
    const std::int16_t offsetNowCurrent = block.otherOffset();
    block.setOtherOffset(static_cast<std::int16_t>(body_offset(context.buffer())));
    block.setCurrentOffset(offsetNowCurrent);
    block.setCurrentColumn(block.otherColumn());
    block.setOtherColumn(static_cast<std::int16_t>(cursor.column));
    save_if_dirty(context, dirty);

    EditorTools tools(context);
    tools.enterRecord(Placement::ByBodyOffset, block.currentOffset());
    // After the offset has placed the cursor, it moves right to the stored column, at most
    // LINE_WIDTH. A move that changes nothing ends the loop, which could otherwise run forever.
    const int column = std::min<int>(block.currentColumn(), LINE_WIDTH);
    while (cursor.column < column) {
        const CursorState before = cursor;
        tools.engine.right(cursor);
        if (cursor == before) break;
    }
}

bool equate_paths(EditorContext& context) {
    if (showMessage(context.console(), EQUATE_PATHS_QUESTION, MESSAGE_YES_NO) != 'Y') return false;
    HandoffBlock& block = context.block();
    copy_current_to_other(block);
    // Both paths get the live cursor's place. Nothing is saved, as the record stays open.
    const auto offset = static_cast<std::int16_t>(body_offset(context.buffer()));
    const auto column = static_cast<std::int16_t>(context.cursor().column);
    block.setCurrentOffset(offset);
    block.setOtherOffset(offset);
    block.setCurrentColumn(column);
    block.setOtherColumn(column);
    return true;
}

}  // namespace qn
