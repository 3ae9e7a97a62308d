// The help viewer: one section of HELPSELF.QNF on the full screen, its index page first; the
// letters A to S show its topics, 0 the index page again, PgUp and PgDn scroll by 19 lines and
// Esc leaves. The caller redraws its own screen afterwards.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "screen/console.h"

namespace qn {

class FileSystem;

inline constexpr std::string_view MISSING_FILE_MESSAGE =
    "CAN NOT FIND THE HELPSELF.QNF FILE.     Press [Enter] to continue.";
inline constexpr std::string_view LOADING_BANNER =
    "                       LOADING HELP PLEASE WAIT.";
inline constexpr int HELP_SCROLL_LINES = 19;
inline constexpr int HELP_FIRST_PAGE_ROW = 3;
inline constexpr int HELP_LAST_PAGE_ROW = 24;

// Shows help section `section` (1 tree editing, 2 text editing, 3 files, 4 navigation,
// 5 overview, 6 modes and search; help_section_for_code maps the HELP items' codes). The file is
// looked for in `searchDirs` in order and read through `files`. Returns false, after telling the
// user, when no help file could be read. A section the file does not hold shows an empty page
// until Esc.
bool show_help(Console& con, FileSystem& files, int section,
               const std::vector<std::filesystem::path>& searchDirs);

}  // namespace qn
