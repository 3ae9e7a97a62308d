// DELETE LINE and UNDELETE LINE: the cursor's line goes into the line buffer, and the line buffer
// comes back above the cursor's line as often as the user asks. Lines holding link glyphs are
// never deleted this way: their links would be lost with them.
#pragma once

#include <string>

#include "text/cursor_state.h"
#include "text/record_view.h"

namespace qn {

// The line buffer `held` is the last line deleted: its characters (at most 75) and a HARD_BREAK;
// empty while none is held. It outlives records and documents.

// Moves the cursor's line into `held` (an empty line leaves it as it was) and removes the line
// with one of its line ends; the last line stays, emptied. The cursor ends at position 1 of the
// line that followed, at the same row. False, and nothing changed, on a line with a link glyph.
bool deleteLine(RecordView& view, CursorState& cursor, std::string& held);

// Inserts the held line in front of the cursor's line; the cursor goes to its first byte. False,
// and nothing changed, when nothing is held or the text would pass 15000 bytes.
bool undeleteLine(RecordView& view, CursorState& cursor, const std::string& held);

}  // namespace qn
