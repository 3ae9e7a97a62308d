/*
 * Repaints the editor's frame in layers: the whole screen, the two rows at the top, the caller's
 * labels and the border, and last the text window. Both ways of changing the display mode end in
 * this redraw.
 */
#include "screen/editor_screen.h"

namespace qn {

void redrawEditorScreen(Console& console, const DrawLabels& drawLabels) {
    const bool halfScreen = console.windowOffset() == HALF_WINDOW_OFFSET;
    console.editWindow();
    console.setBackground(console.pick(role::FRAME_BACKGROUND));
    console.clearScreen();

    console.setWindow(1, 1, 2, SCREEN_COLUMNS);
    if (console.displayMode() != MODE_COLOUR) console.setTextColour(0);
    console.setBackground(7);
    console.clearWindow();
    console.editWindow();

    // The labels come after the two rows are cleared, which would wipe them.
    if (drawLabels) drawLabels(console);
    if (console.displayMode() != MODE_COLOUR) console.drawBorder(halfScreen);

    console.setTextColour(15);
    console.setBackground(console.pickBackground(role::TEXT_WINDOW_BACKGROUND));
    console.clearWindowRows(1, console.windowRows());
}

bool switchColourMode(Console& console, const DrawLabels& drawLabels) {
    if (console.displayMode() == MODE_MONOCHROME) return false;
    const int next = console.displayMode() == MODE_COLOUR ? MODE_BLACK_WHITE : MODE_COLOUR;
    changeDisplayMode(console, next, drawLabels);
    return true;
}

void changeDisplayMode(Console& console, int mode, const DrawLabels& drawLabels) {
    // The mode goes first, because the redraw reads it to choose its colours and the border.
    console.setDisplayMode(mode);
    redrawEditorScreen(console, drawLabels);
}

}  // namespace qn
