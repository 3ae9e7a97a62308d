// The whole-screen redraw of the editor's frame and the display-mode switch. What the status line
// says belongs to the record view; it hands in the drawing of its labels.
#pragma once

#include <functional>

#include "screen/console.h"

namespace qn {

using DrawLabels = std::function<void(Console&)>;

// Clears the screen, draws the two grey status bars, the caller's status-line labels and, without
// colours, the border; leaves the console set for record text and the text window cleared.
void redrawEditorScreen(Console& console, const DrawLabels& drawLabels);

// F8: switches between colour and black-and-white and redraws the frame; the caller then repaints
// the current record. On a monochrome adapter nothing changes and false is returned.
bool switchColourMode(Console& console, const DrawLabels& drawLabels);

// Sets the mode and redraws the frame so that every cell takes the new picks.
void changeDisplayMode(Console& console, int mode, const DrawLabels& drawLabels);

}  // namespace qn
