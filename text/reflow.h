// Word wrap and re-joining over one paragraph. A line being built takes words up to the first
// space or SOFT_BREAK that would leave more than 75 characters before it; the last break
// candidate before that point becomes a SOFT_BREAK, and a SOFT_BREAK that no longer has to break
// turns back into the space it stood for. A space just before a line end is no candidate while
// the line has another. Only bytes change their values: the text keeps its length, so offsets and
// marks stay valid across a reflow.
#pragma once

#include "text/edit_buffer.h"

namespace qn {

enum class ReflowMode {
    FirstBreakOnly,  // stop at the first break unless something was joined before it
    WholeParagraph,  // go on to the paragraph's HARD_BREAK or the END_MARK
};

struct ReflowResult {
    bool changed = false;  // some byte was turned into a SOFT_BREAK or back into a space
    bool joined = false;   // some SOFT_BREAK became a space
    int lastChanged = 0;   // offset (from the cursor) of the last byte changed
    int lineChange = 0;    // lines gained (breaks made less lines joined)
};

// Reflows from the line whose first byte is `lineStart` bytes from the cursor (EditBuffer::byteAt
// offsets); the SOFT_BREAK, HARD_BREAK or BODY_MARK before that line is never touched. The
// cursor does not move.
ReflowResult reflowParagraph(EditBuffer& buffer, int lineStart, ReflowMode mode);

}  // namespace qn
