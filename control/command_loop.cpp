/*
 * Runs the editing session on one document: sets up screen and cursor from the handoff block and
 * the kept values, then makes one pass per key until loopGoing is cleared. A pass refreshes the
 * indicators, shows waiting messages, reads a key and routes it either to the command side, which
 * may open the menu, or to the text side, which edits through the engine. Both sides share state_,
 * above all the dirty flag, which decides whether the record is saved or rescued at the end. A
 * normal end writes cursor and view settings back, while a closed console or a fatal store error
 * passes its exception on to the caller.
 */
#include "control/command_loop.h"

#include "control/key_bindings.h"
#include "control/loop_run.h"
#include "control/read_only_guard.h"
#include "control/run_ending.h"
#include "control/word_keys.h"
#include "menu/ring_menu.h"
#include "screen/console.h"
#include "screen/editor_screen.h"
#include "screen/message_line.h"
#include "state/handoff_block.h"
#include "state/navigation_path.h"
#include "state/picked_link_fields.h"
#include "store/record_store.h"
#include "store/store_error.h"
#include "text/record_text.h"
#include "text/status_lines.h"

namespace qn {

namespace {

// The character a cursor cell shows: line ends and the end mark are blanks, and so is the space
// to the right of a line end.
std::uint8_t cellCharacter(const EditBuffer& buffer, const CursorState& cursor) {
    const std::uint8_t b = buffer.byteAtCursor();
    return cursor.pastEnd > 0 || isLineEnd(b) ? ' ' : b;
}

}  // namespace

LoopRun::LoopRun(EditorContext& context, LoopKeptValues& kept)
    : context_(context), kept_(kept), tools_(context) {}

LoopResult LoopRun::run(LoopStartMode startMode) {
    try {
        start(startMode);
        for (;;) {
            // Comes before the loopGoing test, so the cursor is visible again even when the
            // command that hid it also ended the loop.
            context_.console().showCursor(true);
            if (!state_.loopGoing) break;
            pass();
        }
    } catch (const ConsoleClosed&) {
        // Asked to end, or the terminal is gone: the record is kept as EXIT keeps it.
        save_before_ending(context_, state_.dirty);
        // Rethrowing skips finish(), here and in the handler below, so the cursor position is not
        // written back to kept_.
        throw;
    } catch (const StoreFatalError& e) {
        // A failed save: the document is as last saved, and the typed text goes to a file.
        if (state_.dirty) rescue_record(context_, e, true);
        throw;
    }
    finish();
    return state_.result;
}

// Reduces both paths to the single root entry at level 0 and clears the entries above it. Columns
// and offsets count from 1, so 1 is the first position.
void LoopRun::startAsNew() {
    HandoffBlock& block = context_.block();
    context_.pickedLink() = PickedLink{};
    block.setOtherPathShown(0);
    block.setCurrentColumn(1);
    block.setOtherColumn(1);
    block.setCurrentOffset(1);
    block.setOtherOffset(1);
    for (PathId id : {PathId::Current, PathId::Other}) {
        NavigationPath path(block, id);
        path.setLevel(0);
        path.setEntry(0, ROOT_PATH_ENTRY);
        path.clearAbove(0);
    }
    block.setResumeOrdinal(0);
}

std::string pasted_dropped_message(int count) {
    return " " + std::to_string(count) +
           " pasted characters left out, not in the PC character set.  Press [Enter]";
}

void LoopRun::start(LoopStartMode startMode) {
    HandoffBlock& block = context_.block();
    Console& console = context_.console();
    ViewState& view = context_.view();
    // A new start leaves textBlockHeld as the run before left it; any other start mode clears it
    // and keeps the paths in the block.
    if (startMode == LOOP_START_NEW || startMode == LOOP_START_NEW_ALT)
        startAsNew();
    else
        kept_.textBlockHeld = false;

    // Any stored value other than HALF_SCREEN counts as full screen. The cursor mode below is
    // treated the same way: anything but OVERWRITE_MODE becomes insert.
    view.screenMode = block.screenMode() == HALF_SCREEN ? HALF_SCREEN : FULL_SCREEN;
    applyScreenMode(console, view.screenMode);
    view.statusLineShown = block.statusLineShown() != 0;
    view.pathBShown = block.otherPathShown() != 0;
    view.readOnly = document_read_only(context_);

    CursorState& cursor = context_.cursor();
    cursor.column = kept_.column;
    cursor.row = kept_.row;
    cursor.pastEnd = kept_.pastEnd;
    cursor.mode = kept_.mode == OVERWRITE_MODE ? OVERWRITE_MODE : INSERT_MODE;

    redrawEditorScreen(console, [&](Console& c) { drawStatusLine1(c, view); });
    tools_.enterRecord();
    refreshDepth();
    drawStatusLine1(console, view);
    drawStatusLine2(console, view, cursor);
    console.setCursorShape(cursor.mode);
    // Keys typed while the record was being read belong to no screen the user saw.
    console.discardTypeAhead();
}

void LoopRun::pass() {
    Console& console = context_.console();
    ViewState& view = context_.view();
    CursorState& cursor = context_.cursor();
    EditBuffer& buffer = context_.buffer();
    RecordStore& store = context_.store();

    // Measured before the key is read, so mayGrow describes the text that the coming key will act
    // on.
    state_.mayGrow = drawSizeIndicator(console, view, cursor, buffer.textLength());
    if (store.file_full()) {
        showMessage(console, FILE_FULL_MESSAGE, MESSAGE_ENTER);
        // Cleared once the message has been shown; otherwise every pass would show it again.
        store.clear_file_full();
        redrawStatusLine();
    }
    if (buffer.textLength() < 0) {
        showMessage(console, NEGATIVE_LENGTH_MESSAGE, MESSAGE_ENTER);
        redrawStatusLine();
    }
    // The test sees the value before the decrement: after a reset to N the next N passes skip the
    // gauge and the one after them draws it. commandRoute() sets the counter to 0, so the pass
    // after a command draws the gauge at once.
    if (state_.gaugeCountdown-- <= 0) {
        state_.gaugeCountdown = GAUGE_PASSES;
        drawGauge(console, buffer.textLength());
    }
    showPosition(console, view, cursor);
    // The counts are summed while keys are still waiting, so a paste that drops 3 and later 4
    // characters gives one message about 7 instead of interrupting the paste.
    state_.pasteDropped += console.takeDroppedPaste();
    if (state_.pasteDropped > 0 && !console.keyWaiting()) {
        showMessage(console, pasted_dropped_message(state_.pasteDropped), MESSAGE_ENTER);
        state_.pasteDropped = 0;
        redrawStatusLine();
    }

    const KeyEvent key = console.readKey();
    if (key_route(key) == KeyRoute::Command)
        commandRoute(key);
    else
        textRoute(key);
}

void LoopRun::commandRoute(const KeyEvent& key) {
    Console& console = context_.console();
    state_.gaugeCountdown = 0;
    console.showCursor(false);
    const CommandKeyAction action = command_key_action(key);
    // A copy that can change: the menu's choice replaces it below, and a step from the command
    // table takes the code by reference. The two word moves return early, with no dispatch or
    // follow-up.
    MenuCommandCode code = action.code;
    switch (action.kind) {
        case CommandKeyAction::WordLeft:
            word_left(tools_.view, context_.cursor());
            return;
        case CommandKeyAction::WordRight:
            word_right(tools_.view, context_.cursor());
            return;
        case CommandKeyAction::OpenMenu:
            code = openMenu(key);
            // Leaving is settled here and never reaches the dispatcher. Clearing loopGoing does
            // not stop anything by itself; run() sees it after this pass and then calls finish().
            if (code == CMD_LEAVE_EDITOR) {
                save_if_dirty(context_, state_.dirty);
                state_.result = LOOP_LEAVE_PROGRAM;
                state_.loopGoing = false;
                return;
            }
            break;
        case CommandKeyAction::Dispatch:
            break;
    }
    drawLevelField(console, context_.view());
    dispatch(code);
    followUp(code);
}

MenuCommandCode LoopRun::openMenu(const KeyEvent& key) {
    state_.lastHeading = opening_heading(MenuKind::Full, key, state_.lastHeading);
    // The console cursor is hidden while the menu is open, so a painted cell marks the place.
    // drawCursorCellNormal() must follow once the menu has closed, or the marker stays in the
    // text.
    drawCursorMarker();
    ViewState& view = context_.view();
    view.menuOpen = true;
    const MenuCommandCode code =
        run_ring_menu(context_.console(), MenuKind::Full, state_.lastHeading, kept_.menuMemory,
                      view.statusLineShown)
            .full();
    view.menuOpen = false;
    drawCursorCellNormal();
    return code;
}

void LoopRun::textRoute(const KeyEvent& key) {
    const TextKeyAction action = text_key_action(key);
    CursorState& cursor = context_.cursor();
    switch (action.kind) {
        case TextKeyAction::Nothing:
            return;
        case TextKeyAction::Command: {
            MenuCommandCode code = action.code;
            context_.console().showCursor(false);
            dispatch(code);
            followUp(code);
            return;
        }
        case TextKeyAction::Navigate:
            // This route skips dispatch() and followUp(), so it sets pendingNavigation itself
            // before running the step.
            state_.pendingNavigation = PENDING_NAVIGATION;
            runPendingNavigation(action.code);
            return;
        case TextKeyAction::EngineKey:
            // Keys with dirties false skip the refusal, so they still work in a read-only
            // document.
            if (action.dirties) {
                if (refuseTextChange()) return;
                state_.dirty = true;
            }
            tools_.engine.key(cursor, action.value);
            return;
        case TextKeyAction::Character:
            // Over capacity only Backspace may still change the text.
            if (!state_.mayGrow && action.value != key::CHAR_BACKSPACE) return;
            if (refuseTextChange()) return;
            // Set before the engine is called: if an exception then ends the loop, run() finds the
            // record marked as changed. The refusal comes earlier still, so a rejected key does
            // not mark it.
            state_.dirty = true;
            tools_.engine.character(cursor, static_cast<std::uint8_t>(action.value));
            return;
        case TextKeyAction::DeleteWord:
            // There is no mayGrow test here, since deleting a word cannot lengthen the text.
            if (refuseTextChange()) return;
            state_.dirty = true;
            delete_word(tools_.view, tools_.engine, cursor);
            return;
    }
}

// True means the caller must drop the key.
bool LoopRun::refuseTextChange() {
    if (!refuse_if_read_only(context_)) return false;
    redrawStatusLine();
    return true;
}

// The counterpart of start(), which reads these values in the next run. Columns lie in 1..76, so
// they fit the 16-bit fields.
void LoopRun::finish() {
    HandoffBlock& block = context_.block();
    ViewState& view = context_.view();
    const CursorState& cursor = context_.cursor();
    view.returnPosition = {cursor.lineNumber, cursor.column};
    block.setOtherPathShown(view.pathBShown ? 1 : 0);
    block.setScreenMode(static_cast<std::int16_t>(view.screenMode));
    kept_.column = static_cast<std::int16_t>(cursor.column);
    kept_.row = static_cast<std::int16_t>(cursor.row);
    kept_.pastEnd = static_cast<std::int16_t>(cursor.pastEnd);
    kept_.mode = static_cast<std::int16_t>(cursor.mode);
}

void LoopRun::drawCursorMarker() {
    Console& console = context_.console();
    const CursorState& cursor = context_.cursor();
    // Rows count from 1 inside the text window; a cursor outside it has no cell to paint.
    if (cursor.row < 1 || cursor.row > console.windowRows()) return;
    const char ch = static_cast<char>(cellCharacter(context_.buffer(), cursor));
    // With a window offset of 2, cursor row 5 is screen row 7, and cursor column 1 is painted at
    // column 3.
    console.paint(std::string_view(&ch, 1), cursor.row + console.windowOffset(), cursor.column + 2,
                  console.pick(role::MARKER_BACKGROUND), console.pick(role::MARKER_TEXT),
                  RowBase::Screen);
}

// Must address exactly the cell that drawCursorMarker() painted, so a change to the position
// arithmetic belongs in both.
void LoopRun::drawCursorCellNormal() {
    Console& console = context_.console();
    const CursorState& cursor = context_.cursor();
    if (cursor.row < 1 || cursor.row > console.windowRows()) return;
    const char ch = static_cast<char>(cellCharacter(context_.buffer(), cursor));
    console.paint(std::string_view(&ch, 1), cursor.row + console.windowOffset(), cursor.column + 2,
                  tools_.view.textBackground(), tools_.view.textForeground(), RowBase::Screen);
}

void LoopRun::redrawStatusLine() {
    Console& console = context_.console();
    // Hidden, both rows are blank bars; shown, row 1 keeps what the last command left there
    // (SAVE's "FILE:" mark).
    if (!context_.view().statusLineShown) drawStatusLine1(console, context_.view());
    drawStatusLine2(console, context_.view(), context_.cursor());
}

// Unlike redrawStatusLine(), this draws row 1 even while the status lines are shown, and so
// overwrites a mark that a command left there.
void LoopRun::redrawStatusLines() {
    Console& console = context_.console();
    drawStatusLine1(console, context_.view());
    drawStatusLine2(console, context_.view(), context_.cursor());
}

void LoopRun::refreshDepth() {
    const RecordNumber number = context_.record().number;
    state_.depthShown = number == NO_RECORD ? 1 : context_.store().record_level(number);
    ViewState& view = context_.view();
    // The level is one less than the depth: depth 4 gives level 3. A depth of 0 or below gives 0,
    // not a negative level.
    view.level = state_.depthShown > 0 ? state_.depthShown - 1 : 0;
    drawLevelField(context_.console(), view);
}

// Each call builds a fresh LoopRun, so state_ does not carry over; what lasts between runs is in
// context and kept.
LoopResult run_command_loop(EditorContext& context, LoopStartMode startMode, LoopKeptValues& kept) {
    return LoopRun(context, kept).run(startMode);
}

}  // namespace qn
