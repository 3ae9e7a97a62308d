/*
 * Copies a branch of records between two documents, with the target in the open slot and the
 * source in the transfer slot. Export has to swap the edited document out of the open slot and
 * back again; import leaves it there and opens the chosen document beside it. Both save unsaved
 * edits before the copy, which runs as a store operation on the target, and report through the
 * CommandOutcome what must be redrawn. The LoopRun methods build the context and apply that
 * outcome.
 */
#include "control/tree_exchange.h"

#include <memory>
#include <string>

#include "control/editor_context.h"
#include "control/file_list.h"
#include "control/loop_run.h"
#include "control/navigation.h"
#include "screen/level_prompt.h"
#include "screen/message_line.h"
#include "store/journal.h"
#include "tree/duplicate_branch.h"
#include "tree/duplication_screen.h"
#include "tree/link_edit.h"
#include "tree/pick_move_copy.h"

namespace qn {

namespace {

// The levels to transfer after the question: 1 to 20, or 0 when the user said no or pressed Esc.
int ask_levels(Console& console, std::string_view question, LevelForm form) {
    if (showMessage(console, question, MESSAGE_YES_NO) != 'Y') return 0;
    for (;;) {
        // Below 0 cancels, 0 shows the message and asks again, and anything above is returned as
        // it is: entering 0 and then 3 gives one message and the result 3. No upper limit is
        // checked here.
        const int levels = ask_level_count(console, form);
        if (levels < 0) return 0;
        if (levels > 0) return levels;
        showMessage(console, LOWEST_LEVEL_MESSAGE, MESSAGE_ENTER);
    }
}

// The whole editor screen again, the window around the cursor, the console set for editing.
void restore_editor_screen(CommandContext& ctx) {
    ctx.recordScreen.restoreEditorScreen(ctx.pathSteps, ctx.cursor, ctx.cursor.row, false);
    ctx.console.editWindow();
    ctx.console.setCursorShape(ctx.cursor.mode);
}

// The edited document back in the open slot, its record shown with the cursor where it was.
void reopen_edited(CommandContext& ctx, const std::string& baseName, int bodyOffset) {
    RecordStore& store = ctx.store;
    // Both slots are released first, since after an export the open slot holds the new document
    // and the transfer slot the edited one.
    store.close_document(OPEN_SLOT);
    store.close_document(TRANSFER_SLOT);
    store.set_base_name(OPEN_SLOT, baseName);
    store.open_document(OPEN_SLOT);
    ctx.enterRecord(Placement::ByBodyOffset, bodyOffset);
    restore_editor_screen(ctx);
}

// "notes/plan" gives "plan"; a name without a slash comes back whole.
std::string without_directory(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// The new document is made empty by the create dialog and filled in one store operation; a
// copy that is refused or stopped before its first record takes the empty document away again,
// so an export leaves a whole document or none.
CommandOutcome export_tree(EditorContext& editor, CommandContext& ctx) {
    const int levels = ask_levels(ctx.console, EXPORT_TREE_QUESTION, LevelForm::Export);
    if (levels == 0) return {.redraw = Redraw::StatusLines};
    RecordStore& store = ctx.store;
    // Number, name and offset are taken while the edited document is still open. Once the dialog
    // has run, the open slot's base name is that of the new document.
    const RecordNumber source = ctx.record.number;
    const std::string edited = store.slot(OPEN_SLOT).baseName;
    const int offset = body_offset(ctx.buffer);
    // The copy reads the record through the transfer slot, so edits still only in the buffer would
    // be missing from the export.
    ctx.saveIfDirty();
    store.close_document(OPEN_SLOT);

    // The edited document is already closed here, so giving up must reopen it too.
    if (create_document_dialog(editor, CREATE_FOR_EXPORT) != CREATE_EXPORTED) {
        reopen_edited(ctx, edited, offset);
        return {.recordSaved = true, .redraw = Redraw::Screen};
    }
    const std::string made = store.slot(OPEN_SLOT).baseName;
    store.set_base_name(TRANSFER_SLOT, edited);
    DuplicationOutcome out;
    if (store.open_document(TRANSFER_SLOT) == 0) {
        auto op = store.begin_operation(OPEN_SLOT);
        DuplicationScreen screen(ctx.console, DuplicationMode::Export);
        screen.showBuildingTable();
        DuplicationRequest request;
        request.mode = DuplicationMode::Export;
        request.sourceSlot = TRANSFER_SLOT;
        request.sourceRoot = source;
        request.levels = levels;
        request.childCharacter = ctx.printCharacters.child;
        // The top of the branch goes into the new document's root record, so unlike an import it
        // needs no new child and no link.
        out = duplicate_branch(store, request, screen.watch(), ROOT_RECORD);
        op.commit();
        screen.showEnd(out.result);
    }
    // The new document is closed before its files are deleted; `made` had to be read earlier,
    // while the slot still named it.
    if (out.copied == 0) {
        store.close_document(OPEN_SLOT);
        delete_document_files(ctx.files, made);
    }
    reopen_edited(ctx, edited, offset);
    return {.recordSaved = true, .redraw = Redraw::Screen};
}

CommandOutcome import_tree(EditorContext& editor, CommandContext& ctx) {
    const int levels = ask_levels(ctx.console, IMPORT_TREE_QUESTION, LevelForm::Import);
    if (levels == 0) return {.redraw = Redraw::StatusLines};
    // Asked before anything is copied, because the link goes in only after the copy; without room
    // for it the new child would have no link leading to it.
    if (!has_room_for_link(ctx.buffer)) {
        showMessage(ctx.console, NO_ROOM_FOR_LINK_MESSAGE, MESSAGE_ENTER);
        return {.redraw = Redraw::StatusLines};
    }
    RecordStore& store = ctx.store;
    std::string chosen;
    const int listed = show_file_list(editor, LIST_TO_IMPORT, chosen);
    // The screen is restored whatever the list returned, so the later messages appear over the
    // editor again.
    restore_editor_screen(ctx);
    if (listed != LIST_CHOSEN) return {.redraw = Redraw::Screen};
    showWorking(ctx.console);
    ctx.saveIfDirty();

    // The two parts are joined without a separator, so a directory that isn't empty has to end in
    // '/'.
    store.set_base_name(TRANSFER_SLOT, ctx.listDirectory + chosen);
    if (store.open_document(TRANSFER_SLOT) != 0) {
        store.close_document(TRANSFER_SLOT);
        showMessage(ctx.console, IMPORT_OPEN_FAILED_MESSAGE, MESSAGE_ENTER);
        return {.recordSaved = true, .redraw = Redraw::Screen};
    }
    const RecordNumber here = ctx.record.number;
    // Counted before the link exists, with the cursor where it will be put, so the child's place
    // agrees with the link's.
    const int ordinal = new_link_ordinal(ctx.buffer, LinkKind::Child);
    auto op = store.begin_operation(OPEN_SLOT);
    DuplicationScreen screen(ctx.console, DuplicationMode::Import, without_directory(chosen));
    screen.showBuildingTable();
    DuplicationRequest request;
    request.mode = DuplicationMode::Import;
    request.sourceSlot = TRANSFER_SLOT;
    request.sourceRoot = ROOT_RECORD;
    request.targetDepth = ctx.depthShown;
    request.levels = levels;
    request.childCharacter = ctx.printCharacters.child;
    // The target record is made by this callback. The parent's head is loaded into a buffer of its
    // own, leaving the edited one alone, and the ordinal must be set before the child is created.
    const DuplicationOutcome out = duplicate_branch(store, request, screen.watch(), [&] {
        auto parent = std::make_unique<RecordBuffer>();
        if (store.load_record_head(here, *parent) != 0) return NO_RECORD;
        store.set_wanted_child_ordinal(ordinal);
        return store.new_child_record(OPEN_SLOT, *parent);
    });
    screen.showEnd(out.result);
    store.close_document(TRANSFER_SLOT);
    // Nothing was copied, so no link is put and the operation ends without a commit.
    if (out.copied == 0) return {.recordSaved = true, .redraw = Redraw::Screen};
    put_link_at_cursor(ctx, {LinkKind::Child, out.target, {}});
    // The parent is saved with its link before the commit, so that the copied records and the link
    // to them belong to one operation.
    CommandOutcome outcome = save_after_link(ctx);
    op.commit();
    outcome.redraw = Redraw::Screen;
    return outcome;
}

void LoopRun::exportTree(MenuCommandCode&) {
    CommandContext ctx = commandContext();
    apply(export_tree(context_, ctx));
}

void LoopRun::importTree(MenuCommandCode&) {
    CommandContext ctx = commandContext();
    apply(import_tree(context_, ctx));
}

}  // namespace qn
