// After a command has put a stretch of text into a line or taken one out of it (a text block, a
// replacement word), the paragraph is reflowed as word wrap would leave it. Unlike typing, such
// a change can leave a line of more than 75 characters with no space to break at; it is then
// broken after its 75th character, as a stored text that long is broken when it is read.
#pragma once

#include "text/cursor_state.h"
#include "text/editing_engine.h"
#include "text/record_view.h"

namespace qn {

// The number of the cursor's body line (line ends before it + 1).
int countLineNumber(const EditBuffer& buffer);

// Reflows the paragraph from the cursor's line in whole-paragraph mode, breaks lines that are
// still too long, and keeps the CursorState true to where the cursor now is: `lineNumber` and
// `row` follow a cursor that was carried to a later line, `column` and `pastEnd` the invariant.
// With `repaint` the window is painted around the cursor's row.
void reflowAfterChange(EditingEngine& engine, RecordView& view, CursorState& cursor,
                       bool repaint = true);

// Moves the cursor `offset` bytes (EditBuffer::byteAt offsets), stopping at either end.
void moveBy(EditBuffer& buffer, int offset);

}  // namespace qn
