// The dispatcher: every MenuCommandCode, from the ring menu, an Alt shortcut or a function key,
// goes through its row of the command table (command_table.cpp), then through the common
// follow-up; and the loop's own commands, which the table names as steps of LoopRun.
#include "control/command_table.h"
#include "control/file_list.h"
#include "control/key_bindings.h"
#include "control/loop_run.h"
#include "control/navigation.h"
#include "control/read_only_guard.h"
#include "menu/help_viewer.h"
#include "screen/message_line.h"
#include "state/navigation_path.h"
#include "store/record_store.h"
#include "text/record_text.h"
#include "text/status_lines.h"

namespace qn {

namespace {

// Seven characters, painted by save from column 1; they run over the "File: " label in columns 2
// to 7, so save has to paint that label again.
constexpr std::string_view SAVING = "SAVING!";

}  // namespace

// A navigation row is not run here: it only leaves PENDING_NAVIGATION for followUp, and of the
// row's checks it gets the read-only refusal alone. Other rows pass the room, depth, marker, glyph
// and save steps in that order, and a refusal ends the call before the command runs. `code` is a
// reference because a step may replace it, as leaveForFileList does.
void LoopRun::dispatch(MenuCommandCode& code) {
    const CommandRow* row = find_command(code);
    if (!row) return;
    LoopState& st = state_;
    Console& console = context_.console();
    if (row->writes && refuse_if_read_only(context_)) return;
    if (row->navigation) {
        st.pendingNavigation = PENDING_NAVIGATION;
        return;
    }
    if (row->needsRoom && !st.mayGrow) return;
    if (row->depthLimited && st.depthShown >= MAX_TREE_DEPTH) {
        showMessage(console, DEPTH_LIMIT_MESSAGE, MESSAGE_ENTER);
        return;
    }
    if (row->marker) drawCursorMarker();
    if (row->onGlyph && !isLinkGlyph(context_.buffer().byteAtCursor())) return;
    if (row->saveFirst && st.dirty) {
        showWorking(console);
        save_if_dirty(context_, st.dirty);
    }
    // A step returns nothing, so `outcome` keeps its defaults and only the row's own dirty rule
    // and follow-up flags reach apply; anything else a step changes it sets in state_ itself.
    CommandOutcome outcome;
    if (row->command) {
        CommandContext ctx = commandContext();
        outcome = row->command(ctx);
    } else if (row->step) {
        (this->*row->step)(code);
    }
    if (row->dirty == DirtyRule::Set) outcome.recordChanged = true;
    apply(outcome, row->after);
}

// The values are matched to the fields of CommandContext by position, so both orders must change
// together. Neighbours of one type, such as findWord and replacementWord, could be swapped without
// an error from the compiler.
CommandContext LoopRun::commandContext() {
    EditorContext& c = context_;
    return CommandContext{
        c.store(),       c.record(),        c.buffer(),          c.cursor(),     c.view(),
        c.console(),     tools_.view,       tools_.screen,       tools_.engine,  tools_.path,
        c.block(),       c.pickedLink(),    c.printCharacters(), c.textBlock,    c.deletedLines,
        c.findWord,      c.replacementWord, c.spelling(),        c.files(),      c.printer(),
        c.listDirectory, c.documentName,    state_.dirty,        state_.mayGrow, state_.depthShown};
}

// The saved flag is taken after the changed flag, so a command that reports both leaves the record
// clean. An outcome can add follow-ups to the row's but not remove them: AFTER_DEPTH in the row
// with Redraw::Screen draws the status lines, the window and the depth, in that order.
void LoopRun::apply(const CommandOutcome& outcome, unsigned after) {
    if (outcome.recordChanged) state_.dirty = true;
    if (outcome.recordSaved) state_.dirty = false;
    if (outcome.depthChanged) after |= AFTER_DEPTH;
    if (outcome.redraw == Redraw::StatusLines) after |= AFTER_STATUS_LINES;
    if (outcome.redraw == Redraw::Window) after |= AFTER_WINDOW;
    if (outcome.redraw == Redraw::Screen) after |= AFTER_WINDOW | AFTER_STATUS_LINES;
    if (after & AFTER_STATUS_LINES) redrawStatusLines();
    if (after & AFTER_DOCUMENT_NAME) context_.showDocumentName();
    if (after & AFTER_WINDOW) afterFullScreenView();
    if (after & AFTER_DEPTH) refreshDepth();
    if (outcome.endLoop) {
        state_.loopGoing = false;
        state_.result = LOOP_LEAVE_PROGRAM;
    }
}

// PENDING_NAVIGATION gets no redraw at the top, as runPendingNavigation draws the status line once
// the move is done. After LOAD or CREATE, leaveForFileList has set PENDING_SKIP_REDRAW and
// CMD_LEAVE_EDITOR: the first is cleared without a redraw, the second saves the record and stops
// the loop.
void LoopRun::followUp(MenuCommandCode code) {
    Console& console = context_.console();
    LoopState& st = state_;
    if (st.pendingNavigation == PENDING_NONE)
        redrawStatusLine();
    else if (st.pendingNavigation == PENDING_SKIP_REDRAW)
        st.pendingNavigation = PENDING_NONE;
    console.showCursor(true);
    console.setCursorShape(context_.cursor().mode);
    if (code == CMD_LEAVE_EDITOR) {  // LOAD or CREATE: the result is set already
        save_if_dirty(context_, st.dirty);
        st.loopGoing = false;
        return;
    }
    drawCursorCellNormal();
    runPendingNavigation(code);
}

void LoopRun::runPendingNavigation(MenuCommandCode code) {
    if (state_.pendingNavigation != PENDING_NAVIGATION) return;
    runNavigation(code);
    redrawStatusLine();
    state_.pendingNavigation = PENDING_NONE;
}

// The row is looked up again because dispatch kept only the flag, so `code` must still be the one
// dispatch was given. Only a step is run here; a navigation row with just a `command` would do
// nothing.
void LoopRun::runNavigation(MenuCommandCode code) {
    const CommandRow* row = find_command(code);
    if (row && row->navigation && row->step) (this->*row->step)(code);
}

// ---- the loop's own commands ----

void LoopRun::leaveForFileList(MenuCommandCode& code) {
    // Both leave the record saved; the driver then shows the list or runs CREATE.
    state_.result = code == CMD_LOAD ? LOOP_TO_FILE_LIST : LOOP_CREATE;
    code = CMD_LEAVE_EDITOR;
    state_.pendingNavigation = PENDING_SKIP_REDRAW;
}

void LoopRun::programBox(MenuCommandCode&) {
    tools_.engine.key(context_.cursor(), KEY_VALUE_PROGRAM_BOX);
}

void LoopRun::goToPicked(MenuCommandCode&) {
    go_to_picked(context_, state_.dirty);
}

void LoopRun::changeDirectory(MenuCommandCode&) {
    change_list_directory(context_);
}

void LoopRun::showHelp(MenuCommandCode& code) {
    show_help(context_.console(), context_.files(), help_section_for_code(code),
              context_.helpSearchList);
}

void LoopRun::otherPath(MenuCommandCode&) {
    Console& console = context_.console();
    console.showCursor(false);
    state_.gaugeCountdown = 0;
    other_path(context_, state_.dirty);
    // Flips on each call, whatever other_path did, and before drawPathIndicator, which draws from
    // the view.
    context_.view().pathBShown = !context_.view().pathBShown;
    drawPathIndicator(console, context_.view());
    refreshDepth();
    console.showCursor(true);
}

void LoopRun::equatePaths(MenuCommandCode&) {
    Console& console = context_.console();
    console.showCursor(false);
    equate_paths(context_);
    console.showCursor(true);
}

void LoopRun::fullHalfScreen(MenuCommandCode&) {
    tools_.screen.toggleScreenMode(tools_.path, context_.cursor());
    state_.gaugeCountdown = 0;
}

void LoopRun::upLink(MenuCommandCode&) {
    previous_link(context_);
}

void LoopRun::downLink(MenuCommandCode&) {
    next_link(context_);
}

void LoopRun::previousRecord(MenuCommandCode&) {
    state_.gaugeCountdown = 0;
    if (context_.buffer().textLength() >= NEAR_CAPACITY) redrawStatusLines();
    go_back(context_, state_.dirty);
    refreshDepth();
}

// Ordinal 0 means there is no link at the cursor, and nothing moves. A program link ends the loop
// with LOOP_LEAVE_PROGRAM, on which the driver closes the document and finishes its run, so the
// depth is not refreshed.
void LoopRun::nextRecord(MenuCommandCode&) {
    EditBuffer& buffer = context_.buffer();
    state_.gaugeCountdown = 0;
    const int ordinal = link_ordinal_at_cursor(buffer);
    if (ordinal == 0) return;
    if (buffer.textLength() >= NEAR_CAPACITY) redrawStatusLine();
    if (follow_link(context_, ordinal, state_.dirty) == FollowResult::ProgramLink) {
        state_.loopGoing = false;
        state_.result = LOOP_LEAVE_PROGRAM;
        return;
    }
    refreshDepth();
}

void LoopRun::save(MenuCommandCode&) {
    Console& console = context_.console();
    console.paint(SAVING, 1, 1, console.pick(role::MARKER_BACKGROUND),
                  console.pick(role::MARKER_TEXT), RowBase::Screen);
    // Without the flush the notice might not appear until the write is over.
    console.flush();
    // save_if_dirty writes only when the flag is set, so this makes SAVE write an unchanged record
    // too; the call then clears the flag.
    state_.dirty = true;
    save_if_dirty(context_, state_.dirty);
    console.paint(std::string(SAVING.size(), ' '), 1, 1, 7, console.pick(role::STATUS_TEXT),
                  RowBase::Screen);
    if (context_.view().statusLineShown) {
        // Over the "File: " label itself (columns 2-7), which the name's repaint then follows.
        console.paint("FILE:  ", 1, 2, console.pick(role::MARKER_BACKGROUND),
                      console.pick(role::MARKER_TEXT), RowBase::Screen);
        context_.showDocumentName();
    }
}

void LoopRun::toggleColour(MenuCommandCode&) {
    state_.gaugeCountdown = 0;
    const int mode = context_.colourMode();
    if (mode == MODE_MONOCHROME) return;
    // Colour and black and white alternate (0 to 2, 2 to 0). The mode is set before the screen is
    // restored, so that the repaint uses it.
    context_.setColourMode(mode == MODE_COLOUR ? MODE_BLACK_WHITE : MODE_COLOUR);
    CursorState& cursor = context_.cursor();
    tools_.screen.restoreEditorScreen(tools_.path, cursor, cursor.row, false);
    refreshDepth();
}

void LoopRun::toggleStatusLine(MenuCommandCode&) {
    ViewState& view = context_.view();
    view.statusLineShown = !view.statusLineShown;
    // The driver reads the switch back from the block when it starts, so the block has to follow
    // the view.
    context_.block().setStatusLineShown(view.statusLineShown ? 1 : 0);
    // Shown again: the labels, the path length, the name and the level all come back with it;
    // hidden: the follow-up's redraw blanks both rows.
    if (view.statusLineShown) drawStatusLine1(context_.console(), view);
}

void LoopRun::afterFullScreenView() {
    CursorState& cursor = context_.cursor();
    tools_.screen.restoreEditorScreen(tools_.path, cursor, cursor.row, false);
    state_.gaugeCountdown = 0;
}

}  // namespace qn
