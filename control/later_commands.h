// The commands of the dispatch table whose owners are built separately: link commands, pick /
// move / copy, blocks and lines, find and replace, print-out, ASCII exchange, print characters,
// map and check links. Each takes the command seam (text/command_context.h) and reports back a
// CommandOutcome; the dispatcher has already applied the command's conditions (room to grow,
// depth limit, the cursor-cell marker) and sets the DirtyFlag as its table row says. Until its
// owner is wired, each one here does nothing and returns an empty outcome: wiring a command is
// replacing its stub body with a call to the owner's function in tree/, text/ or output/.
#pragma once

#include "text/command_context.h"
#include "text/record_text.h"

namespace qn {

enum class FindMode { Find, Replace };

// Tree editing (making and deleting links, restoring a record and checking links are in tree/).
// The link commands save the record themselves and report it saved.
CommandOutcome move_picked_link_here(CommandContext& ctx);
CommandOutcome pick_link(CommandContext& ctx);  // tree/pick_move_copy.h
CommandOutcome copy_picked_link_here(CommandContext& ctx);

// Lines and blocks. get_text_block reports recordChanged when it changed the record.
CommandOutcome undelete_line(CommandContext& ctx);
CommandOutcome add_text_block(CommandContext& ctx);
CommandOutcome delete_line(CommandContext& ctx);
CommandOutcome get_text_block(CommandContext& ctx);

// Find and replace over the record or its branch.
CommandOutcome find_word(CommandContext& ctx, FindMode mode);

// Output and exchange.
CommandOutcome print_tree(CommandContext& ctx);
CommandOutcome import_record(CommandContext& ctx);
CommandOutcome export_ascii(CommandContext& ctx);
CommandOutcome choose_print_characters(CommandContext& ctx);
CommandOutcome show_map(CommandContext& ctx);

}  // namespace qn
