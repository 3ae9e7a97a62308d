// The word keys of the command loop: Ctrl+Left and Ctrl+Right move by words, Shift+Del deletes
// the word (or the run of spaces) at the cursor. Each keeps the CursorState and the window in
// step as the editing engine's own moves do.
#pragma once

#include "text/cursor_state.h"
#include "text/editing_engine.h"
#include "text/record_view.h"

namespace qn {

// To the start of the next word; on a line end, to the start of the next line.
void word_right(RecordView& view, CursorState& cursor);
// To the start of the previous word; at the start of a line, onto the previous line's end.
void word_left(RecordView& view, CursorState& cursor);
// Deletes from the cursor up to the next space, line end or glyph, or the run of spaces under
// the cursor; on a line end it is Del. Returns false when nothing could change (a glyph, the
// end of the text).
bool delete_word(RecordView& view, EditingEngine& engine, CursorState& cursor);

}  // namespace qn
