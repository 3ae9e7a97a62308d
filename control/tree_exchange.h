// EXPORT TREE and IMPORT TREE: the current record's branch becomes a new document (made with the
// create dialog), or a document chosen in the file list is grafted in as a new child at the
// cursor. Both run on the branch duplication engine (tree/duplicate_branch.h) with the other
// document in the transfer slot for the time of the copy.
#pragma once

#include <string_view>

#include "text/command_context.h"

namespace qn {

struct EditorContext;

inline constexpr std::string_view EXPORT_TREE_QUESTION =
    "Do you want to EXPORT this branch [Y]es or [N]o?";
inline constexpr std::string_view IMPORT_TREE_QUESTION =
    "Do you want to IMPORT a file [Y]es or [N]o?";
inline constexpr std::string_view LOWEST_LEVEL_MESSAGE =
    "The lowest value that can be entered is '1'.        Press [Enter]";
// Not among the old texts: the chosen document could not be opened (damaged, unreadable).
inline constexpr std::string_view IMPORT_OPEN_FAILED_MESSAGE =
    " That file could not be opened, nothing was imported!   Press [Enter]";

// The question, the level prompt, and the export of the current record's branch.
CommandOutcome export_tree(EditorContext& editor, CommandContext& ctx);
// The question, the level prompt, the file list's choice, and the graft at the cursor.
CommandOutcome import_tree(EditorContext& editor, CommandContext& ctx);

}  // namespace qn
