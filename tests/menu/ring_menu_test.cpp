#include "menu/ring_menu.h"

#include <gtest/gtest.h>

#include "screen/scripted_backend.h"

namespace qn {
namespace {

constexpr std::uint8_t HIGHLIGHT = 0x0E;        // yellow on black
constexpr std::uint8_t CURRENT_HEADING = 0x70;  // black on light grey

// First columns (0-based) of the full menu's headings.
constexpr int FILE_COLUMN = 10;
constexpr int MODE_COLUMN = 18;
constexpr int TEXT_COLUMN = 48;
constexpr int TREE_COLUMN = 64;

class RingMenuTest : public ::testing::Test {
  protected:
    RingMenuTest() {
        // A distinct character and attribute in every cell, so that any cell put back wrongly
        // shows.
        for (int r = 1; r <= SCREEN_ROWS; ++r)
            for (int c = 1; c <= SCREEN_COLUMNS; ++c)
                con.grid().at(r, c) = Cell{static_cast<std::uint8_t>('!' + (r * 3 + c) % 90),
                                           static_cast<std::uint8_t>(0x10 + (r + c) % 0x60)};
        before = con.grid();
    }

    MenuItemCode run(MenuKind kind = MenuKind::Full, bool statusLineShown = true) {
        const MenuItemCode code = run_ring_menu(con, kind, lastHeading, memory, statusLineShown);
        EXPECT_EQ(keys.keysLeft(), 0u);
        return code;
    }

    // The screen as the user saw it when the menu waited for the key after the script.
    CellGrid shownAfterKeys(MenuKind kind = MenuKind::Full, bool statusLineShown = true) {
        EXPECT_THROW(run_ring_menu(con, kind, lastHeading, memory, statusLineShown),
                     ScriptExhausted);
        con.grid() = before;  // the menu was left by the exception, not by a key
        return keys.lastGrid();
    }

    // The pull-down item text of a heading starting at 0-based column h, on screen row `row`.
    static std::string itemText(const CellGrid& g, int row, int h) {
        return g.rowText(row, h - 9 + 1, h + 9 + 1);
    }
    static std::string trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }
    // Index of the highlighted item of the pull-down at column h, or -1.
    static int highlightedItem(const CellGrid& g, int h) {
        for (int i = 0; i < MAX_PULLDOWN_ITEMS; ++i)
            for (int c = h - 9; c <= h + 9; ++c)
                if (g.at(4 + i, c + 1).attr == HIGHLIGHT) return i;
        return -1;
    }
    static std::string currentHeading(const CellGrid& g) {
        std::string word;
        for (int c = 1; c <= SCREEN_COLUMNS; ++c)
            if (g.at(1, c).attr == CURRENT_HEADING)
                word.push_back(static_cast<char>(g.at(1, c).ch));
        return word;
    }
    bool rowsUnchanged(const CellGrid& g, int first, int last) const {
        for (int r = first; r <= last; ++r)
            for (int c = 1; c <= SCREEN_COLUMNS; ++c)
                if (!(g.at(r, c) == before.at(r, c))) return false;
        return true;
    }

    ScriptedBackend keys;
    Console con{keys};
    CellGrid before;
    int lastHeading = 0;
    MenuMemory memory;
};

TEST_F(RingMenuTest, ArrowsMoveAroundTheRingOfHeadings) {
    struct Case {
        MenuKind kind;
        int start;
        std::uint16_t arrow;
        int presses;
        std::string heading;
        int column;
        std::string firstItem;
    };
    const Case cases[] = {
        {MenuKind::Full, 0, key::LEFT, 1, "TREE", TREE_COLUMN, "MAKE CHILD LINK"},
        {MenuKind::Full, 6, key::RIGHT, 1, "FILE", FILE_COLUMN, "LOAD"},
        {MenuKind::Full, 0, key::RIGHT, 7, "FILE", FILE_COLUMN, "LOAD"},
        {MenuKind::Full, 0, key::RIGHT, 4, "TEXT", TEXT_COLUMN, "EXPORT ASCII"},
        {MenuKind::Reduced, 0, key::RIGHT, 1, "HELP", 18, "QUILLNEST"},
        {MenuKind::Reduced, 1, key::RIGHT, 1, "FILE", 10, "EXIT"},
        {MenuKind::Reduced, 0, key::LEFT, 1, "HELP", 18, "QUILLNEST"},
        {MenuKind::Reduced, 0, key::LEFT, 2, "FILE", 10, "EXIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading + " after " + std::to_string(c.presses));
        lastHeading = c.start;
        for (int i = 0; i < c.presses; ++i) keys.pushCode(c.arrow);
        const CellGrid g = shownAfterKeys(c.kind);
        EXPECT_EQ(currentHeading(g), c.heading);
        EXPECT_EQ(trimmed(itemText(g, 4, c.column)), c.firstItem);
        EXPECT_EQ(lastHeading, c.start);  // moving alone remembers nothing
    }
}

TEST_F(RingMenuTest, QuickLetterChoosesAtOnceAndOthersAreIgnored) {
    keys.pushChar('s');
    EXPECT_EQ(run(), CMD_SAVE);
    EXPECT_EQ(memory.rememberedItem[0], 4);

    memory.clear();
    keys.pushChar('q').pushCode(key::ENTER);  // no FILE item has Q: LOAD stays highlighted
    EXPECT_EQ(run(), CMD_LOAD);

    keys.pushChar('v');  // third letter of MOVE LINK
    lastHeading = 6;
    EXPECT_EQ(run(), CMD_MOVE_LINK);
}

TEST_F(RingMenuTest, UpAndDownWrapAroundThePulldown) {
    keys.pushCode(key::UP);
    CellGrid g = shownAfterKeys();
    EXPECT_EQ(highlightedItem(g, FILE_COLUMN), 8);
    EXPECT_EQ(g.rowText(16, 29, 45), "Check whether the");

    keys.pushCode(key::UP).pushCode(key::ENTER);
    EXPECT_EQ(run(), CMD_CHECK_LINKS);

    keys.pushCode(key::DOWN).pushCode(key::ENTER);  // from CHECK LINKS, remembered
    EXPECT_EQ(run(), CMD_LOAD);
}

TEST_F(RingMenuTest, ChosenItemIsRememberedWithItsHeading) {
    memory.rememberedItem[6] = 3;  // DELETE LINK chosen in TREE earlier
    for (int i = 0; i < 4; ++i) keys.pushCode(key::RIGHT);
    keys.pushCode(key::ENTER);
    EXPECT_EQ(run(), CMD_EXPORT_ASCII);
    EXPECT_EQ(lastHeading, 4);

    // Esc opens at the remembered heading with its remembered item.
    lastHeading = opening_heading(MenuKind::Full, KeyEvent{KIND_PLAIN, 27, key::ESC}, lastHeading);
    CellGrid g = shownAfterKeys();
    EXPECT_EQ(currentHeading(g), "TEXT");
    EXPECT_EQ(highlightedItem(g, TEXT_COLUMN), 0);

    lastHeading = opening_heading(MenuKind::Full, KeyEvent{KIND_CTRL, 0x12, 0x1312}, lastHeading);
    g = shownAfterKeys();
    EXPECT_EQ(currentHeading(g), "TREE");
    EXPECT_EQ(highlightedItem(g, TREE_COLUMN), 3);
}

TEST_F(RingMenuTest, AltShortcutReturnsItsCodeAndRemembersNothing) {
    for (int i = 0; i < 6; ++i) keys.pushCode(key::RIGHT);
    keys.pushCode(key::DOWN).pushAltLetter('c');
    EXPECT_EQ(run(), CMD_COPY_LINK);
    EXPECT_EQ(lastHeading, 0);
    EXPECT_EQ(memory.rememberedItem[6], 0);
    EXPECT_EQ(currentHeading(shownAfterKeys()), "FILE");

    keys.pushAltLetter('q').pushAltLetter('h');  // Alt+Q has no command; Alt+H just closes
    EXPECT_EQ(run(), CMD_ALT_H);
}

TEST_F(RingMenuTest, ReducedMenuIgnoresAltShortcuts) {
    memory.rememberedItem[0] = 4;  // CREATE
    keys.pushAltLetter('u').pushAltLetter('h').pushCode(key::ENTER);
    EXPECT_EQ(run(MenuKind::Reduced), LIST_CMD_CREATE);
}

TEST_F(RingMenuTest, CtrlKeysSelectHeadings) {
    struct Case {
        MenuKind kind;
        int start;
        char letter;
        std::string heading;
    };
    const Case cases[] = {
        {MenuKind::Full, 0, 'r', "TREE"},    {MenuKind::Full, 6, 'm', "MODE"},
        {MenuKind::Full, 2, 'q', "SEARCH"},  // no heading of its own: stays
        {MenuKind::Reduced, 0, 'm', "HELP"}, {MenuKind::Reduced, 1, 'f', "FILE"},
        {MenuKind::Reduced, 1, 'q', "HELP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Ctrl+") + c.letter);
        lastHeading = c.start;
        keys.pushCtrlLetter(c.letter);
        EXPECT_EQ(currentHeading(shownAfterKeys(c.kind)), c.heading);
        EXPECT_EQ(lastHeading, c.start);
    }
}

TEST_F(RingMenuTest, OpeningKeysChooseTheFirstHeading) {
    const KeyEvent esc{KIND_PLAIN, 27, key::ESC};
    const KeyEvent ctrlT{KIND_CTRL, 0x14, 0x1414};
    const KeyEvent ctrlH{KIND_CTRL, 0x08, 0x2308};
    const KeyEvent ctrlQ{KIND_CTRL, 0x11, 0x1011};
    const KeyEvent altH{KIND_ALT, 0, 0x2300};
    EXPECT_EQ(opening_heading(MenuKind::Full, esc, 3), 3);
    EXPECT_EQ(opening_heading(MenuKind::Full, ctrlT, 0), 4);
    EXPECT_EQ(opening_heading(MenuKind::Full, ctrlQ, 6), 6);
    EXPECT_EQ(opening_heading(MenuKind::Full, altH, 0), 5);
    EXPECT_EQ(opening_heading(MenuKind::Reduced, ctrlT, 0), 0);
    EXPECT_EQ(opening_heading(MenuKind::Reduced, ctrlH, 0), 1);
    EXPECT_EQ(opening_heading(MenuKind::Reduced, altH, 0), 1);
    EXPECT_EQ(opening_heading(MenuKind::Reduced, esc, 1), 1);
}

TEST_F(RingMenuTest, HelpBoxOnlyWithTheStatusLine) {
    CellGrid g = shownAfterKeys(MenuKind::Full, true);
    EXPECT_EQ(g.at(15, 28).ch, 201);
    EXPECT_EQ(g.rowText(16, 29, 49), "This function dis-   ");
    EXPECT_EQ(g.rowText(21, 29, 49), std::string(21, ' '));  // after the last help line
    EXPECT_EQ(g.at(20, 51).ch, before.at(20, 51).ch);        // shadow keeps the character
    EXPECT_EQ(g.at(20, 51).attr, 0x07);

    g = shownAfterKeys(MenuKind::Full, false);
    EXPECT_TRUE(rowsUnchanged(g, 15, 25));
}

TEST_F(RingMenuTest, LongestItemFillsExactlyItsNineteenColumns) {
    lastHeading = 1;
    const CellGrid g = shownAfterKeys();
    EXPECT_EQ(itemText(g, 4, MODE_COLUMN), "FULL/HALF SCRN [F4]");
    EXPECT_EQ(g.at(4, MODE_COLUMN - 10 + 1).ch, 186);
    EXPECT_EQ(g.at(4, MODE_COLUMN + 10 + 1).ch, 186);
    EXPECT_EQ(g.at(4, MODE_COLUMN - 9 + 1).attr, 0x0F);  // quick letter F of the highlight
    for (int c = MODE_COLUMN - 8; c <= MODE_COLUMN + 9; ++c)
        EXPECT_EQ(g.at(4, c + 1).attr, HIGHLIGHT);
}

TEST_F(RingMenuTest, PulldownFrameAndShadowAsLaidOut) {
    const CellGrid g = shownAfterKeys();  // FILE: 9 items, frame from column 0
    EXPECT_EQ(g.at(3, 1).ch, 201);
    EXPECT_EQ(g.at(3, 21).ch, 187);
    EXPECT_EQ(g.at(13, 1).ch, 200);
    EXPECT_EQ(g.at(13, 21).ch, 188);
    EXPECT_EQ(g.at(3, 2).ch, 205);
    EXPECT_EQ(g.at(3, 1).attr, 0x73);  // cyan on light grey
    EXPECT_EQ(g.at(5, 3).ch, 'X');     // quick letter of EXIT
    EXPECT_EQ(g.at(5, 3).attr, 0x74);  // red on light grey
    // Shadow: columns 21-22 of rows 4-13 and row 14 from column 2 to 22, attributes only.
    for (int r = 4; r <= 13; ++r) EXPECT_EQ(g.at(r, 23).attr, 0x07) << r;
    EXPECT_EQ(g.at(3, 23), before.at(3, 23));
    EXPECT_EQ(g.at(14, 3).attr, 0x07);
    EXPECT_EQ(g.at(14, 2), before.at(14, 2));
    EXPECT_EQ(g.at(14, 23).ch, before.at(14, 23).ch);
    EXPECT_EQ(g.at(14, 23).attr, 0x07);
    EXPECT_EQ(g.at(14, 24), before.at(14, 24));
}

TEST_F(RingMenuTest, BlackAndWhiteUsesTheMonochromeColours) {
    con.setDisplayMode(MODE_BLACK_WHITE);
    const CellGrid g = shownAfterKeys();
    EXPECT_EQ(g.at(4, 2).attr, 0x70);   // L of LOAD, highlighted: black on light grey
    EXPECT_EQ(g.at(4, 3).attr, 0x07);   // rest of the highlight: light grey on black
    EXPECT_EQ(g.at(5, 3).attr, 0x07);   // quick letter of EXIT
    EXPECT_EQ(g.at(1, 11).attr, 0x70);  // current heading
}

TEST_F(RingMenuTest, EscapeRestoresEveryCellUnderBothBoxes) {
    struct Case {
        MenuKind kind;
        int start;
        std::vector<std::uint16_t> moves;
    };
    const Case cases[] = {
        {MenuKind::Full, 0, {}},
        {MenuKind::Full, 6, {key::DOWN, key::DOWN}},
        {MenuKind::Full, 0, {key::RIGHT, key::RIGHT, key::RIGHT, key::LEFT, key::UP}},
        {MenuKind::Reduced, 0, {key::RIGHT, key::DOWN}},
    };
    for (const Case& c : cases) {
        lastHeading = c.start;
        for (std::uint16_t k : c.moves) keys.pushCode(k);
        keys.pushCode(key::ESC);
        EXPECT_EQ(run(c.kind), CMD_MENU_ESCAPE);
        EXPECT_TRUE(rowsUnchanged(con.grid(), 3, 25));
        EXPECT_EQ(lastHeading, c.start);
        EXPECT_EQ(memory.rememberedItem, MenuMemory{}.rememberedItem);
    }
}

// However the menu is left, the caller's screen is back, its top rows included: a dialog of the
// chosen command must not open over the headings.
TEST_F(RingMenuTest, EveryWayOutGivesBackTheWholeScreen) {
    struct Case {
        const char* what;
        MenuKind kind;
        std::vector<std::uint16_t> moves;
        std::string typed;  // characters after the moves; "^x" is Alt+x
        MenuItemCode expected;
    };
    const Case cases[] = {
        {"Esc", MenuKind::Full, {key::RIGHT, key::ESC}, "", CMD_MENU_ESCAPE},
        {"Enter", MenuKind::Full, {key::DOWN, key::ENTER}, "", CMD_LEAVE_EDITOR},
        {"quick letter", MenuKind::Full, {key::LEFT}, "g", CMD_GO_TO_PICKED},
        {"Alt shortcut", MenuKind::Full, {key::DOWN}, "^s", CMD_SAVE},
        {"reduced, Enter", MenuKind::Reduced, {key::RIGHT, key::ENTER}, "", LIST_CMD_HELP_OVERVIEW},
        {"reduced, quick letter", MenuKind::Reduced, {}, "b", LIST_CMD_BACK_TO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lastHeading = 0;
        memory.clear();
        for (std::uint16_t k : c.moves) keys.pushCode(k);
        if (c.typed.starts_with('^'))
            keys.pushAltLetter(c.typed[1]);
        else
            keys.pushText(c.typed);
        EXPECT_EQ(run(c.kind), c.expected);
        EXPECT_TRUE(rowsUnchanged(con.grid(), 1, SCREEN_ROWS));
    }
}

}  // namespace
}  // namespace qn
