// What the record view shows that belongs to the editor rather than to the text: the status-line
// switch, full or half screen, the record's depth, the path length, the "PATH B" flag and the
// document's name. The command loop owns one and keeps it up to date; the view only reads it
// (enterRecord also refreshes the depth and path length it has just established).
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"

namespace qn {

// What every refused change of a read-only document says (ViewState::readOnly).
inline constexpr std::string_view READ_ONLY_MESSAGE =
    " This document is READ ONLY: it cannot be changed.   Press [Enter]";

// ScreenMode values.
inline constexpr int FULL_SCREEN = 2;
inline constexpr int HALF_SCREEN = 8;

// Where the cursor goes when the user comes back to the record just left. It is pending while
// its column is held negative; entering a record consumes it.
struct ReturnPosition {
    int lineNumber = 1;
    int column = 1;
    bool pending() const { return column < 0; }
};

struct ViewState {
    bool statusLineShown = true;
    int screenMode = FULL_SCREEN;
    int level = 0;             // depth of the current record in the tree; the root has 0
    int pathLength = 0;        // steps of the current navigation path
    bool pathBShown = false;   // "PATH B" on status line 2
    bool menuOpen = false;     // the ring menu is open: "[Esc]-To Menu" is blanked
    std::string documentName;  // base name of the document in OPEN_SLOT
    bool readOnly = false;     // that document is open read-only: "READ ONLY" after its name
    ReturnPosition returnPosition;

    bool halfScreen() const { return screenMode == HALF_SCREEN; }
};

// WINDOW_OFFSET and WINDOW_ROWS of a ScreenMode.
inline void applyScreenMode(Console& console, int screenMode) {
    if (screenMode == HALF_SCREEN)
        console.setWindowGeometry(HALF_WINDOW_OFFSET, HALF_WINDOW_ROWS);
    else
        console.setWindowGeometry(FULL_WINDOW_OFFSET, FULL_WINDOW_ROWS);
}

}  // namespace qn
