// The level prompt: a fixed question on the message line and up to three digits typed on row 2,
// for how many levels of a branch to transfer or print, where the print root lies and how deep
// into a file an import starts.
#pragma once

#include <string_view>

#include "screen/console.h"

namespace qn {

enum class LevelForm { Export, Import, Copy, Print, ImportStart, PrintRoot };

inline constexpr int ALL_LEVELS = 20;  // "all": the deepest a tree can be

std::string_view levelPromptText(LevelForm form);

// The number typed (no digits give 0), "all" as 20, or -1 for Esc. Numbers above 20 become 20,
// except in the import start form, which returns up to 999 as typed.
int ask_level_count(Console& console, LevelForm form);

}  // namespace qn
