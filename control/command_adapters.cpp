/*
 * Unpacks CommandContext for the printing, text exchange, print character and map functions, which
 * receive just the console, store, files or record values they work on. Four of the five wrappers
 * return an empty CommandOutcome. The tree printing alone reports a save, because its request
 * carries a callback that can write the changed record.
 */
#include "control/command_adapters.h"

#include "output/ascii_exchange.h"
#include "output/map_view.h"
#include "output/print_character_chooser.h"
#include "output/print_tree.h"
#include "screen/message_line.h"

namespace qn {

CommandOutcome print_tree(CommandContext& ctx) {
    const std::string_view path = ctx.documentName;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name; "docs/plan" gives "plan".
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    bool saved = false;
    // The callback holds saved by reference, so it may run only until this function returns. It
    // leaves saved false for an unchanged record.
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
    const std::string text = ctx.buffer.text();
    show_map(ctx.console, ctx.store,
             {ctx.record.number, ctx.record.parent, text, ctx.pathSteps.level() > 0});
    return {};
}

}  // namespace qn
