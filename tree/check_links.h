// CHECK LINKS: a link whose glyph went with the text around it still has its entry, and so a
// record it leads to; the command gives every such entry a glyph again, each on a line of its
// own at the end of the body, so the link can be seen, followed, moved or deleted. It never
// takes anything out. Entries and glyphs match by count within their class, so the glyphs added
// belong to the last entries of their class.
#pragma once

#include <string>
#include <string_view>

#include "text/command_context.h"

namespace qn {

inline constexpr std::string_view ENOUGH_LINKS_MESSAGE =
    "               THERE ARE ENOUGH LINKS!            Press [Enter].";
// The text would grow past its capacity with every missing glyph: those that fit are added.
inline constexpr std::string_view LINKS_DO_NOT_FIT_MESSAGE =
    "Not every missing link fits into this record.   Press [Enter].";

// The glyphs a RecordText lacks for its entries, in link-list order: child glyphs first, then a
// cross-reference or program glyph for each such entry past the body's count of them.
std::string missing_glyphs(std::string_view text);

// Appends the missing glyphs, saves the record when any were added, shows the cursor's line at
// the top of the window and ends with its message.
CommandOutcome check_links(CommandContext& ctx);

}  // namespace qn
