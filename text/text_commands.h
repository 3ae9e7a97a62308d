// The text commands on the command seam: DELETE LINE, UNDELETE LINE, GET TEXT BLOCK, ADD TEXT
// BLOCK, FIND WORD and REPLACE WORD. The loop has applied each one's conditions (room to grow,
// the read-only guard, saving before a search) before the call.
#pragma once

#include "text/command_context.h"

namespace qn {

CommandOutcome delete_line_command(CommandContext& ctx);
CommandOutcome undelete_line_command(CommandContext& ctx);
// Reports the record changed only when the block was cut out of it.
CommandOutcome get_text_block_command(CommandContext& ctx);
CommandOutcome add_text_block_command(CommandContext& ctx);
// Changed records are stored by the search itself; a branch search may end in another record.
CommandOutcome find_word_command(CommandContext& ctx, bool replace);

}  // namespace qn
