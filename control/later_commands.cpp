/*
 * Adapters between the editor's commands and the functions that do the work. The link, line, block
 * and find commands pass the context on and return the owner's outcome unchanged. The output and
 * exchange commands pick out the parts of the context their owner takes and build the outcome
 * here, which is empty except that print_tree reports a save.
 */
#include "control/later_commands.h"

#include "output/ascii_exchange.h"
#include "output/map_view.h"
#include "output/print_character_chooser.h"
#include "output/print_tree.h"
#include "screen/message_line.h"
#include "text/text_commands.h"
#include "tree/pick_move_copy.h"

namespace qn {

// Each stub body becomes one call to its owner once that is built.

CommandOutcome move_picked_link_here(CommandContext& ctx) {
    return move_picked_link(ctx);
}
CommandOutcome copy_picked_link_here(CommandContext& ctx) {
    return copy_picked_link(ctx);
}

CommandOutcome undelete_line(CommandContext& ctx) {
    return undelete_line_command(ctx);
}
CommandOutcome add_text_block(CommandContext& ctx) {
    return add_text_block_command(ctx);
}
CommandOutcome delete_line(CommandContext& ctx) {
    return delete_line_command(ctx);
}
CommandOutcome get_text_block(CommandContext& ctx) {
    return get_text_block_command(ctx);
}

CommandOutcome find_word(CommandContext& ctx, FindMode mode) {
    return find_word_command(ctx, mode == FindMode::Replace);
}

CommandOutcome print_tree(CommandContext& ctx) {
    const std::string_view path = ctx.documentName;
    // Keeps what follows the last slash: "a/b.txt" gives "b.txt". With no slash, npos + 1 wraps to
    // 0 and the whole path stays.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    bool saved = false;
    // The save happens only if the callee runs this callback, and an unchanged record is left
    // alone. The lambda holds references to `ctx` and `saved`, so it must not be called after this
    // function returns.
    const PrintRequest request{ctx.record.number, ctx.depthShown, name, [&ctx, &saved] {
                                   if (!ctx.dirty) return;
                                   showWorking(ctx.console);
                                   ctx.saveIfDirty();
                                   saved = true;
                               }};
    print_tree(ctx.console, ctx.store, ctx.printer, ctx.printCharacters, request);
    return {.recordSaved = saved};
}
CommandOutcome import_record(CommandContext& ctx) {
    text_import(ctx.console, ctx.files, ctx.recordView, ctx.cursor,
                [&ctx](Console&) { ctx.showDocumentName(); });
    return {};
}
CommandOutcome export_ascii(CommandContext& ctx) {
    text_export(ctx.console, ctx.files, ctx.buffer, ctx.printCharacters,
                [&ctx](Console&) { ctx.showDocumentName(); });
    return {};
}
CommandOutcome choose_print_characters(CommandContext& ctx) {
    choose_print_characters(ctx.console, ctx.printCharacters);
    return {};
}
CommandOutcome show_map(CommandContext& ctx) {
    // A local keeps the text alive for the whole show_map call.
    const std::string text = ctx.buffer.text();
    show_map(ctx.console, ctx.store,
             {ctx.record.number, ctx.record.parent, text, ctx.pathSteps.level() > 0});
    return {};
}

}  // namespace qn
