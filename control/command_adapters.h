// The commands whose owners in output/ take narrower arguments than the command seam: each hands
// its owner the few objects of CommandContext it needs (text/command_context.h) and reports back
// a CommandOutcome; the dispatcher has already applied the command's conditions and sets the
// DirtyFlag as its table row says.
#pragma once

#include "text/command_context.h"

namespace qn {

CommandOutcome print_tree(CommandContext& ctx);  // saves a changed record first
CommandOutcome import_record(CommandContext& ctx);
CommandOutcome export_ascii(CommandContext& ctx);
CommandOutcome choose_print_characters(CommandContext& ctx);
CommandOutcome show_map(CommandContext& ctx);

}  // namespace qn
