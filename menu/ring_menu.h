// The pull-down ring menu. It only chooses: it returns a MenuCommandCode to its caller, which
// carries the command out. Every cell it covered (the heading and prompt rows, the pull-down and
// the help box) is given back before it returns, so a dialog the chosen command opens at once
// shows over the caller's own top rows, not over the headings; the caller still redraws its top
// rows afterwards (the command loop's status line, the file list's title rows).
#pragma once

#include <array>
#include <cstdint>

#include "menu/command_codes.h"
#include "menu/menu_tables.h"
#include "screen/console.h"
#include "screen/key_event.h"

namespace qn {

// One remembered item per heading: the item highlighted when that heading's pull-down opens.
// The full menu uses all seven entries, the reduced menu the first two.
struct MenuMemory {
    std::array<std::uint16_t, FULL_HEADING_COUNT> rememberedItem{};
    void clear() { rememberedItem.fill(0); }
};

// Opens at `lastHeading`. When an item is chosen (Enter or its quick letter) its index becomes
// the heading's remembered item, the heading becomes `lastHeading`, and the item's code is
// returned. An Alt shortcut returns its code and Esc returns CMD_MENU_ESCAPE (-8), both leaving
// `lastHeading` and `memory` as they were. The reduced menu ignores Alt shortcuts: their codes
// mean other things to the file list (Alt+U would be EXIT). The help box for the highlighted
// item is drawn only while the status line is shown.
// The full menu's code is read with .full(), the reduced menu's with .list().
MenuItemCode run_ring_menu(Console& con, MenuKind kind, int& lastHeading, MenuMemory& memory,
                           bool statusLineShown);

// The heading the menu should open at for the key that opened it: for the full menu Ctrl+F,
// Ctrl+M, Ctrl+S, Ctrl+N, Ctrl+T, Ctrl+H, Ctrl+R give headings 0 to 6 and Alt+H gives HELP;
// for the reduced menu Ctrl+F gives FILE and Ctrl+H or Alt+H gives HELP. Every other key
// (Esc, other Ctrl keys) keeps `lastHeading`.
int opening_heading(MenuKind kind, const KeyEvent& key, int lastHeading);

// The code of an Alt shortcut by the key's scan code, or CMD_NONE when the key has none
// (Alt+H gives CMD_ALT_H, which the command loop opens the menu with instead).
MenuCommandCode alt_shortcut_code(std::uint8_t scan);

}  // namespace qn
