// The dispatcher: every MenuCommandCode, from the ring menu, an Alt shortcut or a function key,
// goes through the one table below, then through the common follow-up.
#include "control/file_list.h"
#include "control/key_bindings.h"
#include "control/later_commands.h"
#include "control/loop_run.h"
#include "control/navigation.h"
#include "control/read_only_guard.h"
#include "menu/help_viewer.h"
#include "screen/message_line.h"
#include "state/navigation_path.h"
#include "store/record_store.h"
#include "text/record_text.h"
#include "text/status_lines.h"
#include "tree/check_links.h"
#include "tree/link_commands.h"

namespace qn {

namespace {

bool isNavigationCode(MenuCommandCode code) {
    return code == CMD_OTHER_PATH || code == CMD_EQUATE_PATHS ||
           (code >= CMD_FULL_HALF_SCREEN && code <= CMD_NEXT_RECORD);
}

constexpr std::string_view SAVING = "SAVING!";

}  // namespace

void LoopRun::dispatch(MenuCommandCode& code) {
    LoopState& st = state_;
    Console& console = context_.console();
    const bool grows = st.mayGrow;
    const bool belowDepthLimit = st.depthShown < MAX_TREE_DEPTH;
    if (command_writes(code) && refuse_if_read_only(context_)) return;
    if (isNavigationCode(code)) {
        st.pendingNavigation = PENDING_NAVIGATION;
        return;
    }
    if (const int section = help_section_for_code(code)) {
        show_help(console, context_.files(), section, context_.helpSearchList);
        afterFullScreenView();
        return;
    }
    switch (code) {
        case CMD_MOVE_LINK:
            drawCursorMarker();
            run(move_picked_link_here);
            refreshDepth();
            st.dirty = true;
            break;
        case CMD_UNDELETE_LINE:
            if (!grows) break;
            run(undelete_line);
            st.dirty = true;
            break;
        case CMD_PICK_LINK:
            drawCursorMarker();
            run(pick_link);
            break;
        case CMD_ADD_TEXT_BLOCK:
            if (!grows) break;
            run(add_text_block);
            st.dirty = true;
            break;
        case CMD_SAVE:
            save();
            break;
        case CMD_DELETE_LINK:
            drawCursorMarker();
            if (isLinkGlyph(context_.buffer().byteAtCursor())) {
                run(delete_link_at_cursor);
                st.dirty = true;
            }
            break;
        case CMD_DELETE_LINE:
            run(delete_line);
            st.dirty = true;
            break;
        case CMD_ADD_XREF:
            if (grows) run(make_link, LinkKind::CrossReference);
            break;
        case CMD_COPY_LINK:
            if (!grows) break;
            if (!belowDepthLimit) {
                showMessage(console, DEPTH_LIMIT_MESSAGE, MESSAGE_ENTER);
                break;
            }
            drawCursorMarker();
            run(copy_picked_link_here);
            st.dirty = true;
            break;
        case CMD_GET_TEXT_BLOCK:
            run(get_text_block);
            redrawStatusLines();
            refreshDepth();
            break;
        case CMD_MAKE_CHILD_LINK:
            if (grows) run(make_link, LinkKind::Child);
            break;
        case CMD_PRINT:
            run(print_tree);
            break;
        case CMD_IMPORT_RECORD:
            if (!grows) break;
            run(import_record);
            st.dirty = true;
            break;
        case CMD_EXPORT_ASCII:
            run(export_ascii);
            break;
        case CMD_EXPORT_TREE:
            run(export_tree_prompt);
            break;
        case CMD_IMPORT_TREE:
            if (!grows) break;
            if (!belowDepthLimit) {
                showMessage(console, DEPTH_LIMIT_MESSAGE, MESSAGE_ENTER);
                break;
            }
            drawCursorMarker();
            run(import_tree_prompt);
            context_.showDocumentName();
            refreshDepth();
            st.dirty = true;
            break;
        case CMD_LOAD:
        case CMD_CREATE:
            // Both leave the record saved; the driver then shows the list or runs CREATE.
            st.result = code == CMD_LOAD ? LOOP_TO_FILE_LIST : LOOP_CREATE;
            code = CMD_LEAVE_EDITOR;
            st.pendingNavigation = PENDING_SKIP_REDRAW;
            break;
        case CMD_ADD_PROGRAM:
            if (grows) run(make_link, LinkKind::Program);
            break;
        case CMD_RESTORE_RECORD:
            run(restore_record);
            break;
        case CMD_PROGRAM_BOX:
            if (!grows) break;
            drawCursorMarker();
            tools_.engine.key(context_.cursor(), KEY_VALUE_PROGRAM_BOX);
            st.dirty = true;
            break;
        case CMD_GO_TO_PICKED:
            go_to_picked(context_, st.dirty);
            refreshDepth();
            break;
        case CMD_FIND_WORD:
        case CMD_REPLACE_WORD:
            if (code == CMD_REPLACE_WORD && !grows) break;
            if (st.dirty) {
                showWorking(console);
                save_if_dirty(context_, st.dirty);
            }
            run(find_word, code == CMD_FIND_WORD ? FindMode::Find : FindMode::Replace);
            refreshDepth();
            break;
        case CMD_MAP:
            run(show_map);
            afterFullScreenView();
            break;
        case CMD_PRINT_CHARACTER:
            run(choose_print_characters);
            redrawStatusLines();
            break;
        case CMD_CHECK_LINKS:
            run(check_links);
            break;
        case CMD_CHANGE_DIRECTORY:
            change_list_directory(context_);
            break;
        default:
            // SPELL CHECK, SPELL CORRECT, Esc in the menu and the unused numbers.
            break;
    }
}

CommandContext LoopRun::commandContext() {
    EditorContext& c = context_;
    return CommandContext{
        c.store(),      c.record(),        c.buffer(),          c.cursor(),       c.view(),
        c.console(),    tools_.view,       tools_.screen,       tools_.engine,    tools_.path,
        c.block(),      c.pickedLink(),    c.printCharacters(), c.textBlock,      c.deletedLines,
        c.findWord,     c.replacementWord, c.files(),           c.printer(),      c.listDirectory,
        c.documentName, state_.dirty,      state_.mayGrow,      state_.depthShown};
}

void LoopRun::apply(const CommandOutcome& outcome) {
    if (outcome.recordChanged) state_.dirty = true;
    if (outcome.recordSaved) state_.dirty = false;
    if (outcome.depthChanged) refreshDepth();
    switch (outcome.redraw) {
        case Redraw::None:
            break;
        case Redraw::StatusLines:
            redrawStatusLines();
            break;
        case Redraw::Window:
        case Redraw::Screen:
            afterFullScreenView();
            break;
    }
    if (outcome.endLoop) {
        state_.loopGoing = false;
        state_.result = LOOP_LEAVE_PROGRAM;
    }
}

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

void LoopRun::runNavigation(MenuCommandCode code) {
    Console& console = context_.console();
    LoopState& st = state_;
    EditBuffer& buffer = context_.buffer();
    switch (code) {
        case CMD_OTHER_PATH:
            console.showCursor(false);
            st.gaugeCountdown = 0;
            other_path(context_, st.dirty);
            context_.view().pathBShown = !context_.view().pathBShown;
            drawPathIndicator(console, context_.view());
            refreshDepth();
            console.showCursor(true);
            break;
        case CMD_EQUATE_PATHS:
            console.showCursor(false);
            equate_paths(context_);
            console.showCursor(true);
            break;
        case CMD_FULL_HALF_SCREEN:
            tools_.screen.toggleScreenMode(tools_.path, context_.cursor());
            st.gaugeCountdown = 0;
            break;
        case CMD_COLOR_BW:
            st.gaugeCountdown = 0;
            toggleColour();
            break;
        case CMD_STATUS_LINE:
            toggleStatusLine();
            break;
        case CMD_UP_LINK:
            previous_link(context_);
            break;
        case CMD_DOWN_LINK:
            next_link(context_);
            break;
        case CMD_PREV_RECORD:
            st.gaugeCountdown = 0;
            if (buffer.textLength() >= NEAR_CAPACITY) redrawStatusLines();
            go_back(context_, st.dirty);
            refreshDepth();
            break;
        case CMD_NEXT_RECORD: {
            st.gaugeCountdown = 0;
            const int ordinal = link_ordinal_at_cursor(buffer);
            if (ordinal == 0) break;
            if (buffer.textLength() >= NEAR_CAPACITY) redrawStatusLine();
            if (follow_link(context_, ordinal, st.dirty) == FollowResult::ProgramLink) {
                st.loopGoing = false;
                st.result = LOOP_LEAVE_PROGRAM;
                break;
            }
            refreshDepth();
            break;
        }
        default:
            break;
    }
}

void LoopRun::save() {
    Console& console = context_.console();
    console.paint(SAVING, 1, 1, console.pick(7, 7), console.pick(4, 0), RowBase::Screen);
    console.flush();
    state_.dirty = true;
    save_if_dirty(context_, state_.dirty);
    console.paint(std::string(SAVING.size(), ' '), 1, 1, 7, console.pick(0, 0), RowBase::Screen);
    if (context_.view().statusLineShown) {
        // Over the "File: " label itself (columns 2-7), which the name's repaint then follows.
        console.paint("FILE:  ", 1, 2, console.pick(7, 7), console.pick(4, 0), RowBase::Screen);
        context_.showDocumentName();
    }
}

void LoopRun::toggleColour() {
    const int mode = context_.colourMode();
    if (mode == MODE_MONOCHROME) return;
    context_.setColourMode(mode == MODE_COLOUR ? MODE_BLACK_WHITE : MODE_COLOUR);
    CursorState& cursor = context_.cursor();
    tools_.screen.restoreEditorScreen(tools_.path, cursor, cursor.row, false);
    refreshDepth();
}

void LoopRun::toggleStatusLine() {
    ViewState& view = context_.view();
    view.statusLineShown = !view.statusLineShown;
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
