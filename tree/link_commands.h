// The link commands of the current record: MAKE CHILD LINK, ADD X-REF and ADD PROGRAM put a glyph
// before the cursor with its entry (a child link creates its record too), DELETE LINK takes the
// link at the cursor out (a child link with its whole branch), RESTORE RECORD reads the record
// again as last saved. Each keeps the picked link and both paths naming the links they named,
// and each change of the document's files is one operation of the store.
#pragma once

#include <string_view>

#include "text/command_context.h"
#include "text/record_text.h"

namespace qn {

inline constexpr std::string_view LINK_DEPTH_LIMIT_MESSAGE =
    "Depth limit no more child links can be added to this record.  Press [Enter].";
// Also what the command loop says when a save found no free block.
inline constexpr std::string_view FILE_FULL_MESSAGE =
    " Warning: this file is full and can hold no more records!  Press [Enter]";
inline constexpr std::string_view DELETE_BRANCH_QUESTION =
    "Do you want to DELETE this branch [Y]es or [N]o?";
inline constexpr std::string_view DELETE_PROGRAM_QUESTION =
    "Do you want to DELETE this program reference [Y]es or [N]o?";
inline constexpr std::string_view DELETE_XREF_QUESTION =
    "Do you want to DELETE this x-reference [Y]es or [N]o?";
inline constexpr std::string_view RESTORE_QUESTION =
    "Do you want to RESTORE this record to previous save [Y]es or [N]o?";
inline constexpr std::string_view DELETING_BANNER =
    "                         DELETING RECORD            Press [Esc] to Halt! ";
inline constexpr std::string_view STOP_QUESTION = "DO YOU WANT TO STOP [Y]ES OR [N]O?";

// Puts a glyph of `kind` before the cursor and its entry in the link list; a child link's new
// record takes its place among the children in the tree map. The record is saved; a full file
// takes the glyph out again (the loop then reports the full file).
CommandOutcome make_link(CommandContext& ctx, LinkKind kind);

// The link under the cursor, after its question: a child link deletes its branch (halted with
// Esc, the rest of the branch keeps its link), the other kinds only their entry. The record is
// saved.
CommandOutcome delete_link_at_cursor(CommandContext& ctx);

// After its question: the record read again as last saved, the cursor at the body's start.
CommandOutcome restore_record(CommandContext& ctx);

}  // namespace qn
