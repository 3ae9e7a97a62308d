// The two status lines above the text window, the size indicator and the fill gauge in column 80.
// Nothing here holds state: what is shown comes from the ViewState, the CursorState and the text
// length (with its terminator) of the EditBuffer.
#pragma once

#include <string_view>

#include "screen/console.h"
#include "text/cursor_state.h"
#include "text/view_state.h"

namespace qn {

// Row 1: "File: " and the name, "QUILLNEST", "Level:" and the depth, "Path Length:" and the
// path length; a blank grey bar while the status line is off.
void drawStatusLine1(Console& console, const ViewState& state);
// The values of status line 1 on their own ("ROOT" for 0).
void drawLevelField(Console& console, const ViewState& state);
void drawPathLengthField(Console& console, const ViewState& state);
// The open document's name after "File: ", in capitals, at most 9 characters, and "READ ONLY"
// after it while the document is open read-only.
void show_document_name(Console& console, const ViewState& state);

// Row 2: position, mode, "PATH B", "[Esc]-To Menu"; a blank grey bar while the status line is
// off.
void drawStatusLine2(Console& console, const ViewState& state, const CursorState& cursor);
// "line:column" at row 2, column 2, and the hardware cursor on the cursor's cell.
void showPosition(Console& console, const ViewState& state, const CursorState& cursor);
// "OVERWRITE" or nine spaces at row 2, column 51.
void drawModeIndicator(Console& console, const ViewState& state, int mode);
// "PATH B" or six spaces at row 2, column 33.
void drawPathIndicator(Console& console, const ViewState& state);

// The size check of each command-loop pass: shows "WARNING: SIZE LIMIT" or "NEAR SIZE LIMIT",
// or redraws status line 2 to remove an old indicator; false when the text is over capacity.
bool drawSizeIndicator(Console& console, const ViewState& state, const CursorState& cursor,
                       int textLength);

// The 23-cell bar in column 80, rows 3-25, filling upwards with the text length.
void drawGauge(Console& console, int textLength);
// How many gauge cells a text length fills.
int gaugeCells(int textLength);

}  // namespace qn
