// PICK LINK, MOVE LINK and COPY LINK: a link is picked in one place and moved or copied to the
// cursor somewhere else. A child link owns its branch: moving it moves the branch (the records
// keep their numbers, only the branch root's parent changes), copying it duplicates the branch
// into new records down to the levels asked. A cross-reference or program link owns nothing: its
// entry and glyph alone move or are copied. The pick follows the link it names wherever it goes.
//
// Each move or copy is one operation of the store, so the document's files show it whole or not
// at all; the current record is written as part of it.
#pragma once

#include <string_view>

#include "text/command_context.h"
#include "text/record_text.h"

namespace qn {

inline constexpr std::string_view NOT_ON_LINK_MESSAGE =
    " Didn't pick, the cursors isn't under a LINK.      Press [Enter]";
inline constexpr std::string_view LINK_PICKED_MESSAGE =
    " Current LINK has been picked!        Press [Enter]";
inline constexpr std::string_view MOVE_QUESTION =
    "Do you want to MOVE the picked link here [Y]es or [N]o?";
inline constexpr std::string_view NOTHING_TO_MOVE_MESSAGE =
    "There was no link picked for a move!          Press [Enter]";
inline constexpr std::string_view MOVING_BRANCH_BANNER = " MOVING BRANCH";
inline constexpr std::string_view TOO_MANY_LEVELS_MESSAGE =
    "This move will result in too many levels.        Press [Enter]";
inline constexpr std::string_view INTO_ITSELF_MESSAGE =
    " You Can't move a branch into itself!          Press [Enter].";
inline constexpr std::string_view COPY_QUESTION =
    "Do you want to COPY the picked link here [Y]es or [N]o?";
inline constexpr std::string_view NO_LINK_PICKED_MESSAGE =
    "No LINK has been picked!         Press [Enter]";
// Not among the old texts: the entry and glyph must fit into the record at the cursor.
inline constexpr std::string_view NO_ROOM_FOR_LINK_MESSAGE =
    " This record is too full to take the link!   Press [Enter]";

// Remembers the link under the cursor; on plain text the previous pick stays.
CommandOutcome pick_link(CommandContext& ctx);
// Moves the picked link to the cursor, after a yes/no question.
CommandOutcome move_picked_link(CommandContext& ctx);
// Copies the picked link (a child link with its branch, to the levels asked) to the cursor.
CommandOutcome copy_picked_link(CommandContext& ctx);

// Shared with IMPORT TREE. Whether the record has room for one more link: the longest entry of
// a record number, its glyph, and a line break the glyph may cause.
inline bool has_room_for_link(const EditBuffer& buffer) {
    return buffer.room() >= 16;
}
// Puts a link in at the cursor as typing its glyph in insert mode
// would, the cursor on the glyph, its entry at its ordinal place; both paths and the pick follow.
// The new link's ordinal. The caller has made sure the record has room for it.
int put_link_at_cursor(CommandContext& ctx, const LinkEntry& entry);
// Paints the window again and writes the current record; the outcome says it is saved.
CommandOutcome save_after_link(CommandContext& ctx);

}  // namespace qn
