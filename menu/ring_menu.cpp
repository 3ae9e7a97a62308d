/*
 * Shows a ring of headings with one pull-down open at a time and turns the user's keys into a
 * single command code. RingMenu::run() saves the screen cells it will cover, then loops:
 * runPulldown() reads keys until the pull-down is left, and its PulldownResult tells run() whether
 * to return a code or to move to another heading and open that one. The caller's last heading and
 * remembered items are written only when an item is chosen. The saved areas go back on the screen
 * just before run() returns, whichever way the loop ended.
 */
#include "menu/ring_menu.h"

#include <algorithm>
#include <cctype>

#include "menu/menu_screen.h"

namespace qn {

namespace {

// Ctrl keys of the headings FILE, MODE, SEARCH, NAVIGATE, TEXT, HELP, TREE, in ring order.
constexpr std::array<std::uint16_t, FULL_HEADING_COUNT> HEADING_CTRL_CODES = {
    0x2106, 0x320D, 0x1F13, 0x310E, 0x1414, 0x2308, 0x1312};
// The high byte is the scan code and the low byte the control character: CTRL_H, 0x2308, carries
// SCAN_H, 0x23, and character 8.
constexpr std::uint16_t CTRL_F = 0x2106;
constexpr std::uint16_t CTRL_H = 0x2308;
constexpr std::uint8_t SCAN_H = 0x23;
// Positions in the heading tables. FULL_HELP has to agree with the place of Ctrl+H in
// HEADING_CTRL_CODES, which is index 5.
constexpr int REDUCED_FILE = 0;
constexpr int REDUCED_HELP = 1;
constexpr int FULL_HELP = 5;

struct AltShortcut {
    std::uint8_t scan;
    MenuCommandCode code;
};

// The count in the type must follow the rows: with too few rows the rest would be zero-filled
// entries that match scan code 0. No scan code occurs twice, so the order of the rows does not
// matter.
constexpr std::array<AltShortcut, 15> ALT_SHORTCUTS = {{
    {0x14, CMD_MOVE_LINK},        // T
    {0x16, CMD_UNDELETE_LINE},    // U
    {0x19, CMD_PICK_LINK},        // P
    {0x1E, CMD_ADD_TEXT_BLOCK},   // A
    {0x1F, CMD_SAVE},             // S
    {0x20, CMD_DELETE_LINK},      // D
    {0x23, CMD_ALT_H},            // H
    {0x26, CMD_DELETE_LINE},      // L
    {0x2D, CMD_ADD_XREF},         // X
    {0x2E, CMD_COPY_LINK},        // C
    {0x30, CMD_GET_TEXT_BLOCK},   // B
    {0x32, CMD_MAKE_CHILD_LINK},  // M
    {0x18, CMD_RESTORE_RECORD},   // O
    {0x17, CMD_PROGRAM_BOX},      // I
    {0x2F, CMD_GO_TO_PICKED},     // V
}};

// The position found is used directly as the full menu's heading index, so the array must stay in
// ring order: 0x1F13 gives 2, and a key that opens no heading gives -1.
int ctrl_heading_index(std::uint16_t code) {
    const auto* at = std::find(HEADING_CTRL_CODES.begin(), HEADING_CTRL_CODES.end(), code);
    return at == HEADING_CTRL_CODES.end() ? -1 : static_cast<int>(at - HEADING_CTRL_CODES.begin());
}

// How a pull-down was left.
enum class Exit { Chosen, Left, Right, Ctrl, Alt, Escape };

// Only the field marked with the exit's name means anything for that exit; the others keep their
// defaults.
struct PulldownResult {
    Exit exit;
    int item = 0;                        // Chosen
    std::uint16_t ctrlCode = 0;          // Ctrl
    MenuCommandCode altCode = CMD_NONE;  // Alt
};

class RingMenu {
  public:
    RingMenu(Console& con, MenuKind kind, bool statusLineShown)
        : con_(con),
          kind_(kind),
          table_(heading_table(kind)),
          screen_(con, table_),
          statusLineShown_(statusLineShown) {}

    MenuItemCode run(int& lastHeading, MenuMemory& memory);

  private:
    int headingCount() const { return static_cast<int>(table_.headings.size()); }
    const MenuHeading& heading(int i) const { return table_.headings[static_cast<std::size_t>(i)]; }
    void savePulldownRegion(int h) {
        pulldownSave_.save(con_.grid(), PULLDOWN_TOP_ROW, heading(h).firstColumn - 10,
                           PULLDOWN_SAVE_ROWS, PULLDOWN_SAVE_COLUMNS);
    }
    int headingAfterCtrl(std::uint16_t code, int current) const;
    PulldownResult runPulldown(int h, int item);
    void drawPulldown(int h, int item);

    Console& con_;
    MenuKind kind_;
    // Must stay declared before screen_, because members are initialised in declaration order and
    // screen_ is built from table_.
    const HeadingTable& table_;
    MenuScreen screen_;
    bool statusLineShown_;
    SavedArea topSave_;
    SavedArea pulldownSave_;
    SavedArea helpSave_;
};

// A Ctrl key that names no heading keeps the current one. In the reduced menu Ctrl+F leads to FILE
// and the other six heading keys lead to HELP: Ctrl+T, index 4, gives 1.
int RingMenu::headingAfterCtrl(std::uint16_t code, int current) const {
    const int index = ctrl_heading_index(code);
    if (index < 0) return current;
    if (kind_ == MenuKind::Full) return index;
    return index == 0 ? REDUCED_FILE : REDUCED_HELP;
}

void RingMenu::drawPulldown(int h, int item) {
    screen_.drawPulldown(heading(h), item);
    if (statusLineShown_) screen_.drawHelpBox(heading(h).pulldown[static_cast<std::size_t>(item)]);
}

// Needs a pull-down with at least one item and an `item` inside it, since the wrap-around divides
// by n and the help box indexes the table.
PulldownResult RingMenu::runPulldown(int h, int item) {
    const PulldownTable items = heading(h).pulldown;
    const int n = static_cast<int>(items.size());
    drawPulldown(h, item);
    for (;;) {
        const KeyEvent key = con_.readKey();
        if (key.kind == KIND_ALT) {
            // Only the full menu knows the shortcuts; other Alt keys are ignored.
            if (kind_ != MenuKind::Full) continue;
            const MenuCommandCode code = alt_shortcut_code(key.scan());
            if (code != CMD_NONE) return {Exit::Alt, 0, 0, code};
            continue;
        }
        // Every Ctrl key leaves the pull-down, even one that opens no heading; run() then opens
        // the same heading again at its remembered item, not at the one last highlighted.
        if (key.kind == KIND_CTRL) return {Exit::Ctrl, 0, key.code, CMD_NONE};
        if (key.code == key::UP || key.code == key::DOWN) {
            // Adding n - 1 steps back without going negative: with 5 items, Up from 0 gives 4 % 5
            // = 4, and Down from 4 gives 5 % 5 = 0.
            item = (item + (key.code == key::UP ? n - 1 : 1)) % n;
            drawPulldown(h, item);
            continue;
        }
        if (key.code == key::LEFT) return {Exit::Left};
        if (key.code == key::RIGHT) return {Exit::Right};
        if (key.code == key::ESC || key.ch == key::CHAR_ESC) return {Exit::Escape};
        if (key.ch == '\r') return {Exit::Chosen, item};
        // Keys without a character of their own must not reach the quick letter search.
        if (key.ch == 0 || key.extended()) continue;
        // Item names are upper case, so the typed letter is raised before comparing. If two items
        // shared a letter, the first would be chosen.
        const char wanted = static_cast<char>(std::toupper(key.ch));
        for (int i = 0; i < n; ++i)
            if (items[static_cast<std::size_t>(i)].quickLetter() == wanted)
                return {Exit::Chosen, i};
    }
}

MenuItemCode RingMenu::run(int& lastHeading, MenuMemory& memory) {
    // The caller's heading may lie outside this menu's ring: 5 becomes 1 when there are two
    // headings.
    int h = std::clamp(lastHeading, 0, headingCount() - 1);
    topSave_.save(con_.grid(), 1, 0, TOP_ROWS, SCREEN_COLUMNS);
    screen_.drawHeadingRow(h);
    screen_.drawPromptRow();
    // Saved before the first pull-down is drawn, because that also draws the help box. It is saved
    // even when no help box will show; the restore then puts the same cells back.
    helpSave_.save(con_.grid(), HELP_BOX_TOP_ROW, HELP_BOX_LEFT_COLUMN, HELP_BOX_SAVE_ROWS,
                   HELP_BOX_SAVE_COLUMNS);
    savePulldownRegion(h);

    MenuItemCode code = CMD_MENU_ESCAPE;
    for (bool open = true; open;) {
        const int n = static_cast<int>(heading(h).pulldown.size());
        int item = memory.rememberedItem[static_cast<std::size_t>(h)];
        // A remembered index beyond this pull-down's end falls back to the first item.
        if (item >= n) item = 0;
        const PulldownResult r = runPulldown(h, item);
        switch (r.exit) {
            case Exit::Chosen:
                memory.rememberedItem[static_cast<std::size_t>(h)] =
                    static_cast<std::uint16_t>(r.item);
                lastHeading = h;
                code = heading(h).pulldown[static_cast<std::size_t>(r.item)].code;
                open = false;
                break;
            case Exit::Alt:
                code = r.altCode;
                open = false;
                break;
            case Exit::Escape:
                code = CMD_MENU_ESCAPE;
                open = false;
                break;
            case Exit::Left:
            case Exit::Right:
            case Exit::Ctrl:
                screen_.drawHeadingRow(-1);
                // The old pull-down has to be gone before the next region is saved; otherwise
                // cells shared by both would be saved with the old menu in them and come back at
                // the end.
                pulldownSave_.restore(con_.grid());
                // Both directions wrap: with seven headings, Left from 0 gives 6 % 7 = 6 and Right
                // from 6 gives 0.
                if (r.exit == Exit::Left) h = (h + headingCount() - 1) % headingCount();
                if (r.exit == Exit::Right) h = (h + 1) % headingCount();
                if (r.exit == Exit::Ctrl) h = headingAfterCtrl(r.ctrlCode, h);
                savePulldownRegion(h);
                screen_.drawHeadingRow(h);
                break;
        }
    }
    helpSave_.restore(con_.grid());
    // Each change of heading restores and saves again, so this area is the one under the pull-down
    // open last.
    pulldownSave_.restore(con_.grid());
    topSave_.restore(con_.grid());
    return code;
}

}  // namespace

MenuItemCode run_ring_menu(Console& con, MenuKind kind, int& lastHeading, MenuMemory& memory,
                           bool statusLineShown) {
    RingMenu menu(con, kind, statusLineShown);
    return menu.run(lastHeading, memory);
}

// An unmatched key hands `lastHeading` back unchecked; run() clamps it when the menu opens.
int opening_heading(MenuKind kind, const KeyEvent& key, int lastHeading) {
    const bool altH = key.kind == KIND_ALT && key.scan() == SCAN_H;
    if (kind == MenuKind::Full) {
        if (altH) return FULL_HELP;
        const int index = key.kind == KIND_CTRL ? ctrl_heading_index(key.code) : -1;
        return index >= 0 ? index : lastHeading;
    }
    if (key.kind == KIND_CTRL && key.code == CTRL_F) return REDUCED_FILE;
    if (altH || (key.kind == KIND_CTRL && key.code == CTRL_H)) return REDUCED_HELP;
    return lastHeading;
}

MenuCommandCode alt_shortcut_code(std::uint8_t scan) {
    for (const AltShortcut& s : ALT_SHORTCUTS)
        if (s.scan == scan) return s.code;
    return CMD_NONE;
}

}  // namespace qn
