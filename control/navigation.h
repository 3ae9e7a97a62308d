// Moving along the navigation paths: following links down, going back up, jumping to the picked
// link, stepping between the links of a record, and switching or equating the two paths. Both
// paths live in the hand-off block and are changed there in place (navigation_path.h).
//
// Every operation that leaves the current record saves it first when `dirty` (the command loop's
// DirtyFlag) is set, and clears the flag.
#pragma once

#include <cstddef>
#include <string_view>

#include "state/handoff_block.h"
#include "text/cursor_state.h"

namespace qn {

struct EditorContext;
class EditBuffer;

inline constexpr std::string_view NONFUNCTIONAL_LINK_MESSAGE =
    "This link is nonfunctional and should be deleted!   Press [Enter]. ";
inline constexpr std::string_view EQUATE_PATHS_QUESTION =
    "Do you want to EQUATE PATHS [Y]es or [N]o?";
// A program link's command must reach the launcher whole: a cut command would run something
// the user never wrote.
inline constexpr std::string_view COMMAND_TOO_LONG_MESSAGE =
    "This program link's command is too long to run!   Press [Enter]";
inline constexpr std::string_view NAME_TOO_LONG_MESSAGE =
    "The file name is too long to come back to after the program!   Press [Enter]";
// The longest command and document name the hand-off block carries (a length byte or a closing
// zero takes the rest of each field).
inline constexpr std::size_t MAX_PROGRAM_COMMAND = handoff::PROGRAM_COMMAND_WIDTH - 1;
inline constexpr std::size_t MAX_HANDOFF_DOCUMENT_NAME = handoff::DOCUMENT_NAME_WIDTH - 1;

// The ordinal of the glyph under the cursor: +n for the n-th child glyph of the body, -n for the
// n-th cross-reference or program glyph, 0 when the cursor is on no glyph.
int link_ordinal_at_cursor(const EditBuffer& buffer);

// 1 + the body characters before the cursor.
int body_offset(const EditBuffer& buffer);

enum class FollowResult {
    Nothing,      // no link, a full path, or a nonfunctional or refused link (message shown)
    Moved,        // one level down
    ProgramLink,  // the block is written for the launcher: the loop ends
};

// Follows the link with `ordinal` (from link_ordinal_at_cursor). A program link writes the
// whole navigation state, the command and the document name to the block for the launcher.
FollowResult follow_link(EditorContext& context, int ordinal, bool& dirty);
// One level up, the cursor back on the link that was followed. False at level 0.
bool go_back(EditorContext& context, bool& dirty);
// One level down to the record that holds the picked link, the cursor on that link. False when
// nothing is picked or the path is full.
bool go_to_picked(EditorContext& context, bool& dirty);
// The cursor to the previous / next link glyph of the record.
void previous_link(EditorContext& context);
void next_link(EditorContext& context);
// Exchanges the two paths and shows the record that ends the path now current; the caller
// toggles "PATH B".
void other_path(EditorContext& context, bool& dirty);
// Asks first; on Y the other path becomes a copy of the current one. True when it was equated.
bool equate_paths(EditorContext& context);

}  // namespace qn
