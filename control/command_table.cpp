/*
 * Maps a menu code to the row that says under which conditions its command runs, what is redrawn
 * afterwards and which function does the work. The small functions at the top give the shared
 * link, search and spelling functions the single-argument form a SeamCommand pointer needs, with
 * fixed arguments where required. Each row sets exactly one of command and step, and the
 * dispatcher has to call whichever is there. Fields a row leaves out keep the defaults of
 * CommandRow: no condition, no redraw and DirtyRule::Keep.
 */
#include "control/command_table.h"

#include "control/command_adapters.h"
#include "control/loop_run.h"
#include "text/spell_commands.h"
#include "text/text_commands.h"
#include "tree/check_links.h"
#include "tree/link_commands.h"
#include "tree/pick_move_copy.h"

namespace qn {

namespace {

// The rows of the three make_link commands set no dirty rule, so whether the record counts as
// changed rests on the CommandOutcome that make_link returns and these functions hand on.
CommandOutcome make_child_link(CommandContext& ctx) {
    return make_link(ctx, LinkKind::Child);
}
CommandOutcome make_cross_reference(CommandContext& ctx) {
    return make_link(ctx, LinkKind::CrossReference);
}
CommandOutcome make_program_link(CommandContext& ctx) {
    return make_link(ctx, LinkKind::Program);
}
// The flag is false for a plain search and true for replacing. Both rows save a changed record
// first, but only the replacing row has writes and needsRoom, so a search also works in a
// read-only or overfull record.
CommandOutcome find_in_branch(CommandContext& ctx) {
    return find_word_command(ctx, false);
}
CommandOutcome replace_in_branch(CommandContext& ctx) {
    return find_word_command(ctx, true);
}

// Neither of the two checking rows has writes, so a read-only document can still be checked;
// CMD_SPELL_CORRECT has writes and needsRoom and is refused there.
CommandOutcome check_record_spelling(CommandContext& ctx) {
    return spell_check(ctx, SpellFrom::RecordStart);
}
CommandOutcome check_spelling_from_cursor(CommandContext& ctx) {
    return spell_check(ctx, SpellFrom::Cursor);
}
CommandOutcome correct_word(CommandContext& ctx) {
    return spell_correct(ctx);
}

// Keeps the rows short. A row without it leaves the dirty flag to the command's outcome.
constexpr DirtyRule SET = DirtyRule::Set;

}  // namespace

// Returns the first row with the code, so a second row for the same code would never be reached;
// the order of the rows has no other effect. The table is static, so the pointer stays valid for
// the whole run and the caller must not free it. Designated initializers must name the fields in
// the order CommandRow declares them, or the table does not compile. As an example, CMD_COPY_LINK
// is refused in a read-only document, in an overfull record and at the depth limit; otherwise the
// marker is drawn, the link copied and the dirty flag set.
const CommandRow* find_command(MenuCommandCode code) {
    // clang-format off
    static const CommandRow rows[] = {
        // Tree editing.
        {.code = CMD_MOVE_LINK, .writes = true, .marker = true, .dirty = SET, .after = AFTER_DEPTH,
         .command = move_picked_link},
        {.code = CMD_PICK_LINK, .marker = true, .command = pick_link},
        {.code = CMD_DELETE_LINK, .writes = true, .marker = true, .onGlyph = true, .dirty = SET,
         .command = delete_link_at_cursor},
        {.code = CMD_ADD_XREF, .writes = true, .needsRoom = true, .marker = true,
         .command = make_cross_reference},
        {.code = CMD_COPY_LINK, .writes = true, .needsRoom = true, .depthLimited = true,
         .marker = true, .dirty = SET, .command = copy_picked_link},
        {.code = CMD_MAKE_CHILD_LINK, .writes = true, .needsRoom = true, .marker = true,
         .command = make_child_link},
        {.code = CMD_ADD_PROGRAM, .writes = true, .needsRoom = true, .marker = true,
         .command = make_program_link},
        {.code = CMD_PROGRAM_BOX, .writes = true, .needsRoom = true, .marker = true, .dirty = SET,
         .step = &LoopRun::programBox},
        {.code = CMD_GO_TO_PICKED, .after = AFTER_DEPTH, .step = &LoopRun::goToPicked},
        // Text. GET TEXT BLOCK may cut the block out of the text; its outcome says whether it did.
        // It is no write of its own: a read-only document's text is copied, and a cut refused.
        {.code = CMD_UNDELETE_LINE, .writes = true, .needsRoom = true, .dirty = SET,
         .command = undelete_line_command},
        {.code = CMD_ADD_TEXT_BLOCK, .writes = true, .needsRoom = true, .dirty = SET,
         .command = add_text_block_command},
        {.code = CMD_DELETE_LINE, .writes = true, .dirty = SET, .command = delete_line_command},
        {.code = CMD_GET_TEXT_BLOCK, .after = AFTER_STATUS_LINES | AFTER_DEPTH,
         .command = get_text_block_command},
        {.code = CMD_IMPORT_RECORD, .writes = true, .needsRoom = true, .dirty = SET,
         .command = import_record},
        {.code = CMD_EXPORT_ASCII, .command = export_ascii},
        {.code = CMD_RESTORE_RECORD, .command = restore_record},
        {.code = CMD_SPELL_CORRECT, .writes = true, .needsRoom = true, .command = correct_word},
        {.code = CMD_SPELL_CHECK, .command = check_record_spelling},
        {.code = CMD_SPELL_CHECK_FROM_CURSOR, .command = check_spelling_from_cursor},
        // Files. CHECK LINKS adds the glyphs that are missing.
        {.code = CMD_SAVE, .writes = true, .step = &LoopRun::save},
        {.code = CMD_PRINT, .command = print_tree},
        {.code = CMD_LOAD, .step = &LoopRun::leaveForFileList},
        {.code = CMD_CREATE, .step = &LoopRun::leaveForFileList},
        {.code = CMD_EXPORT_TREE, .step = &LoopRun::exportTree},
        {.code = CMD_IMPORT_TREE, .writes = true, .needsRoom = true, .depthLimited = true,
         .marker = true, .dirty = SET, .after = AFTER_DOCUMENT_NAME | AFTER_DEPTH,
         .step = &LoopRun::importTree},
        {.code = CMD_PRINT_CHARACTER, .after = AFTER_STATUS_LINES,
         .command = choose_print_characters},
        {.code = CMD_CHECK_LINKS, .writes = true, .command = check_links},
        // Search and modes.
        {.code = CMD_FIND_WORD, .saveFirst = true, .after = AFTER_DEPTH, .command = find_in_branch},
        {.code = CMD_REPLACE_WORD, .writes = true, .needsRoom = true, .saveFirst = true,
         .after = AFTER_DEPTH, .command = replace_in_branch},
        {.code = CMD_MAP, .after = AFTER_WINDOW, .command = show_map},
        {.code = CMD_CHANGE_DIRECTORY, .step = &LoopRun::changeDirectory},
        // Help: the help viewer takes the whole screen.
        {.code = CMD_HELP_OVERVIEW, .after = AFTER_WINDOW, .step = &LoopRun::showHelp},
        {.code = CMD_HELP_TREE_EDITING, .after = AFTER_WINDOW, .step = &LoopRun::showHelp},
        {.code = CMD_HELP_TEXT_EDITING, .after = AFTER_WINDOW, .step = &LoopRun::showHelp},
        {.code = CMD_HELP_FILES, .after = AFTER_WINDOW, .step = &LoopRun::showHelp},
        {.code = CMD_HELP_NAVIGATION, .after = AFTER_WINDOW, .step = &LoopRun::showHelp},
        {.code = CMD_HELP_MODES_SEARCH, .after = AFTER_WINDOW, .step = &LoopRun::showHelp},
        // Navigation and screen modes: they run after the follow-up.
        {.code = CMD_OTHER_PATH, .navigation = true, .step = &LoopRun::otherPath},
        {.code = CMD_EQUATE_PATHS, .navigation = true, .step = &LoopRun::equatePaths},
        {.code = CMD_FULL_HALF_SCREEN, .navigation = true, .step = &LoopRun::fullHalfScreen},
        {.code = CMD_COLOR_BW, .navigation = true, .step = &LoopRun::toggleColour},
        {.code = CMD_STATUS_LINE, .navigation = true, .step = &LoopRun::toggleStatusLine},
        {.code = CMD_UP_LINK, .navigation = true, .step = &LoopRun::upLink},
        {.code = CMD_DOWN_LINK, .navigation = true, .step = &LoopRun::downLink},
        {.code = CMD_PREV_RECORD, .navigation = true, .step = &LoopRun::previousRecord},
        {.code = CMD_NEXT_RECORD, .navigation = true, .step = &LoopRun::nextRecord},
    };
    // clang-format on
    for (const CommandRow& row : rows)
        if (row.code == code) return &row;
    // CMD_LEAVE_EDITOR has no row either, because the command loop deals with it before
    // dispatching. The caller must test for null before it reads a field.
    return nullptr;
}

}  // namespace qn
