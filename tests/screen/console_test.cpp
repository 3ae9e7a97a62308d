/*
 * Drives a Console on a scripted backend and compares the cells, cursor and keys that result. A
 * test pushes its keys first, then reads them through the console; a read past the last key
 * throws. Screen rows and columns count from 1, and with the full window, window row 1 is screen
 * row 3. Painting calls take the background before the text colour, while make_attr takes the text
 * colour first. The last tests check the backend's own key codes and the redrawing of the whole
 * editor screen.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include "screen/editor_screen.h"
#include "screen/scripted_backend.h"

namespace qn {
namespace {

class ConsoleTest : public ::testing::Test {
  protected:
    // Every cell holds a distinct-looking character so that moves show.
    void fillPattern() {
        // The character tells the row, A for row 1 to Y for row 25, and the attribute tells the
        // column. rowText compares characters alone; comparing cells covers both.
        for (int r = 1; r <= SCREEN_ROWS; ++r)
            for (int c = 1; c <= SCREEN_COLUMNS; ++c)
                console.grid().at(r, c) =
                    Cell{static_cast<std::uint8_t>('A' + r - 1), static_cast<std::uint8_t>(c)};
    }

    // Declared before the console, which is built on it: members are made in the order of
    // declaration.
    ScriptedBackend backend;
    Console console{backend};
};

TEST_F(ConsoleTest, PaintStopsAtColumn80AndLeavesTheNextRowAlone) {
    const CellGrid before = console.grid();
    // From column 76 to 80 there is room for 5 of the 8 characters, so FGH is dropped and not
    // carried to row 6.
    console.paint("ABCDEFGH", 5, 76, 1, 14, RowBase::Screen);
    EXPECT_EQ(console.grid().rowText(5, 76, 80), "ABCDE");
    EXPECT_EQ(console.grid().at(5, 80).attr, make_attr(14, 1));
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) EXPECT_EQ(console.grid().at(6, c), before.at(6, c));
}

TEST_F(ConsoleTest, PaintClampsRowAndColumnAndHonoursWindowRows) {
    // Row 40 becomes 25 and column 95 becomes 80, which leaves room for the X alone.
    console.paint("XY", 40, 95, 0, 7, RowBase::Screen);
    EXPECT_EQ(console.grid().at(25, 80).ch, 'X');
    // The half window starts lower, so its row 1 is screen row 9 and not 3.
    console.setWindowGeometry(HALF_WINDOW_OFFSET, HALF_WINDOW_ROWS);
    console.paint("W", 1, 3, 1, 15, RowBase::Window);
    EXPECT_EQ(console.grid().at(9, 3).ch, 'W');
}

// Background 10 is 8 + 2: the 8 becomes the blink bit 0x80 and the 2 becomes 0x20. Background 16
// is out of range and gives 0, which leaves the text colour 14 alone.
TEST_F(ConsoleTest, BackgroundsOf8AndMoreBlinkAndAbove15AreBlack) {
    console.paint("a", 1, 1, 10, 14, RowBase::Screen);
    console.paint("b", 1, 2, 16, 14, RowBase::Screen);
    EXPECT_EQ(console.grid().at(1, 1).attr, 0x80 | 0x20 | 14);
    EXPECT_EQ(console.grid().at(1, 2).attr, 14);
}

TEST_F(ConsoleTest, PickFollowsTheDisplayMode) {
    struct Case {
        int mode, colour, mono, pick, pickBackground;
    };
    // Colour mode gives the first colour unchanged. The two other modes give the second, except
    // that pick lowers 15 to 7 where pickBackground keeps it.
    const Case cases[] = {
        {MODE_COLOUR, 15, 15, 15, 15},    {MODE_BLACK_WHITE, 15, 15, 7, 15},
        {MODE_MONOCHROME, 15, 15, 7, 15}, {MODE_BLACK_WHITE, 5, 0, 0, 0},
        {MODE_COLOUR, 5, 0, 5, 5},        {MODE_BLACK_WHITE, 14, 4, 4, 4},
    };
    for (const Case& c : cases) {
        console.setDisplayMode(c.mode);
        EXPECT_EQ(console.pick(c.colour, c.mono), c.pick) << c.mode << " " << c.colour;
        EXPECT_EQ(console.pickBackground(c.colour, c.mono), c.pickBackground) << c.mode;
    }
}

// Columns 3 to 78 of rows 4 to 25 move up one row, and row 25 becomes 76 blanks in 15 on 1. Rows 1
// and 2 and the two columns at either edge stay as they were.
TEST_F(ConsoleTest, ScrollUpMovesOnlyTheTextColumns) {
    fillPattern();
    const CellGrid before = console.grid();
    console.scrollUp();
    const CellGrid& g = console.grid();
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        for (int c : {1, 2, 79, 80}) EXPECT_EQ(g.at(r, c), before.at(r, c)) << r << "," << c;
    EXPECT_EQ(g.rowText(3, 3, 78), before.rowText(4, 3, 78));
    EXPECT_EQ(g.rowText(24, 3, 78), before.rowText(25, 3, 78));
    EXPECT_EQ(g.rowText(2), before.rowText(2));
    EXPECT_EQ(g.rowText(25, 3, 78), std::string(76, ' '));
    EXPECT_EQ(g.at(25, 3).attr, make_attr(15, 1));
}

// Row 6 stays and is also copied to row 7, so the two are alike afterwards; the old text of row 25
// is lost.
TEST_F(ConsoleTest, ScrollDownMovesRowsFromTheWindowRowAndKeepsIt) {
    fillPattern();
    const CellGrid before = console.grid();
    console.scrollDown(4);  // screen row 6
    const CellGrid& g = console.grid();
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        for (int c : {1, 2, 79, 80}) EXPECT_EQ(g.at(r, c), before.at(r, c)) << r << "," << c;
    EXPECT_EQ(g.rowText(5), before.rowText(5));
    EXPECT_EQ(g.rowText(6), before.rowText(6));
    EXPECT_EQ(g.rowText(7, 3, 78), before.rowText(6, 3, 78));
    EXPECT_EQ(g.rowText(25, 3, 78), before.rowText(24, 3, 78));
}

// The two calls end at different columns. fillRow blanks 10 to 78, which is 69 cells, and leaves
// column 79. paintToEnd goes on to 79: after "hi" in columns 3 and 4 come 75 blanks, and those
// have background 1 and not the 2 given for the text.
TEST_F(ConsoleTest, FillRowAndPaintToEndStopShortOfTheEdges) {
    fillPattern();
    console.fillRow(1, 10, 9, 15);  // background 9 is taken as 0
    EXPECT_EQ(console.grid().rowText(3, 10, 78), std::string(69, ' '));
    EXPECT_EQ(console.grid().at(3, 78).attr, make_attr(15, 0));
    EXPECT_EQ(console.grid().at(3, 79).ch, 'C');
    console.paintToEnd("hi", 2, 3, 2, 0);
    EXPECT_EQ(console.grid().rowText(4, 1, 80), "DDhi" + std::string(75, ' ') + "D");
    EXPECT_EQ(console.grid().at(4, 3).attr, make_attr(0, 2));
    EXPECT_EQ(console.grid().at(4, 79).attr, make_attr(0, 1));

    const CellGrid before = console.grid();
    console.fillRow(24, 3, 1, 15);  // screen row 26
    EXPECT_EQ(console.grid(), before);
}

TEST_F(ConsoleTest, WindowWritesAreRelativeAndDoNotWrap) {
    console.editWindow();
    console.setTextColour(15);
    console.setBackground(1);
    // Window column 75 is screen column 76, so abcd fills 76 to 79; the rest is dropped, with
    // column 80 and the next row left blank.
    console.setPosition(1, 75);  // screen row 3, column 76
    console.writeText("abcdefgh");
    EXPECT_EQ(console.grid().rowText(3, 76, 80), "abcd ");
    EXPECT_EQ(console.grid().at(3, 76).attr, make_attr(15, 1));
    EXPECT_EQ(console.grid().rowText(4, 1, 5), "     ");
    // The cursor reports screen coordinates: window row 2 and column 1 are screen row 4 and column
    // 2.
    console.setPosition(2, 1);
    EXPECT_EQ(console.cursor().row, 4);
    EXPECT_EQ(console.cursor().column, 2);
}

TEST_F(ConsoleTest, ClearWindowRowsClearsColumns2To79OfThoseRows) {
    fillPattern();
    console.setBackground(1);
    console.setTextColour(15);
    console.clearWindowRows(2, 3);  // screen rows 4-5
    EXPECT_EQ(console.grid().rowText(4), "D" + std::string(78, ' ') + "D");
    EXPECT_EQ(console.grid().rowText(5), "E" + std::string(78, ' ') + "E");
    EXPECT_EQ(console.grid().rowText(6, 1, 3), "FFF");

    // An empty range, or one below the screen, clears nothing: row 25 keeps its text.
    const CellGrid before = console.grid();
    console.clearWindowRows(24, 23);
    console.clearWindowRows(24, 30);
    console.clearWindowRows(5, 4);
    EXPECT_EQ(console.grid(), before);
}

// In colour mode the call leaves the edge blank. In black and white, columns 1 and 80 are filled
// from row 3 down, and so is the middle of row 8 unless the second argument is false.
TEST_F(ConsoleTest, BorderOnlyWithoutColours) {
    console.drawBorder(true);
    EXPECT_EQ(console.grid().at(3, 1).ch, ' ');
    console.setDisplayMode(MODE_BLACK_WHITE);
    console.drawBorder(true);
    for (int r = 3; r <= 25; ++r) {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(console.grid().at(r, 1), (Cell{0xB0, 0x07}));
        EXPECT_EQ(console.grid().at(r, 80), (Cell{0xB0, 0x07}));
    }
    EXPECT_EQ(console.grid().at(8, 40).ch, 0xB0);
    EXPECT_EQ(console.grid().at(2, 1).ch, ' ');
    // Cleared so that the mark drawn on row 8 above cannot be taken for one from the next call.
    console.clearScreen();
    console.drawBorder(true, false);
    EXPECT_EQ(console.grid().at(8, 40).ch, ' ');
}

// A code holds the scan code in its high byte and the character in its low byte. With Shift,
// 0x4D36 loses the digit 0x36 and becomes 0x4D00, though the event's character is still 6.
TEST_F(ConsoleTest, ShiftedKeypadKeysArriveAsExtendedKeys) {
    backend.pushShift(0x4D36).pushShift(0x4F31).push(KeyEvent{KIND_PLAIN, '6', 0x4D36});
    backend.pushShift(0x0736);  // Shift with the top-row 6 ('^' would be usual) stays as it is
    const KeyEvent right = console.readKey();
    EXPECT_EQ(right.code, 0x4D00);
    EXPECT_EQ(right.kind, KIND_SHIFT);
    EXPECT_EQ(right.ch, '6');
    EXPECT_EQ(console.readKey().code, 0x4F00);
    EXPECT_EQ(console.readKey().code, 0x4D36);  // without Shift the digit stays
    EXPECT_EQ(console.readKey().code, 0x0736);
}

// An extended key takes two reads: 0, then its scan code. Between them keyWaiting must stay true,
// although the key has already left the backend.
TEST_F(ConsoleTest, ReadCharGivesZeroThenTheScanCode) {
    backend.pushCode(key::END).pushChar('x');
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.readChar(), 0);
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.readChar(), 0x4F);
    EXPECT_EQ(console.readChar(), 'x');
    EXPECT_FALSE(console.keyWaiting());
    EXPECT_THROW(console.readChar(), ScriptExhausted);
}

// Nothing here presents the frame by hand; readKey must do it, with the cursor's place, visibility
// and shape, before it waits.
TEST_F(ConsoleTest, TheFrameIsPresentedBeforeEveryWait) {
    console.paint("seen", 2, 2, 5, 15, RowBase::Screen);
    console.placeCursor(2, 6);
    console.showCursor(true);
    console.setCursorShape(-1);
    backend.pushChar('q');
    console.readKey();
    EXPECT_EQ(backend.lastGrid().rowText(2, 2, 5), "seen");
    EXPECT_EQ(backend.lastCursor().column, 6);
    EXPECT_TRUE(backend.lastCursor().visible);
    EXPECT_EQ(backend.lastCursor().shape, -1);
}

// After the 0, readKey gives the whole F1 key and drops the pending scan code, so that the key is
// not read twice.
TEST_F(ConsoleTest, ReadKeyAfterAHalfReadExtendedKeyGetsThatKey) {
    backend.pushCode(key::F1);
    EXPECT_EQ(console.readChar(), 0);
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.readKey().code, key::F1);
    EXPECT_FALSE(console.keyWaiting());
}

// F1 has left the backend but its scan code is still held in the console, so both places have to
// be emptied.
TEST_F(ConsoleTest, DiscardTypeAheadDropsWaitingKeysAndAPendingScanCode) {
    backend.pushCode(key::F1).pushText("abc");
    EXPECT_EQ(console.readChar(), 0);
    console.discardTypeAhead();
    EXPECT_FALSE(console.keyWaiting());
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// The high byte is the key's place on the keyboard, the low byte its character: y is 0x15 and
// 0x79. Ctrl with F gives 6, as F is the sixth letter, and Alt gives the character 0.
TEST(ScriptedBackendTest, KeysCarryUsScanCodes) {
    ScriptedBackend b;
    b.pushChar('y').pushChar('A').pushChar(' ').pushCtrlLetter('F').pushAltLetter('h');
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_PLAIN, 'y', 0x1579}));
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_SHIFT, 'A', 0x1E41}));
    EXPECT_EQ(b.waitKey().code, 0x3920);
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_CTRL, 6, 0x2106}));
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_ALT, 0, 0x2300}));
}

// Scripted keys are the keyboard's own: a modifier gives that combination's code, and a key the
// keyboard lacks cannot be scripted by mistake.
TEST(ScriptedBackendTest, ModifiedCharactersGiveTheKeyboardsCodes) {
    ScriptedBackend b;
    b.pushChar('3', KIND_ALT).pushChar('[', KIND_CTRL).pushChar('a', KIND_SHIFT);
    // A character outside ASCII has no key of its own, so its scan code is 0 and the byte must
    // arrive as 0x82, not as a negative char.
    b.pushChar('\x82').pushCtrlLetter('M');
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_ALT, 0, 0x7A00}));
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_CTRL, 0x1B, 0x1A1B}));
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_SHIFT, 'a', 0x1E61}));  // Shift with Caps Lock on
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_PLAIN, 0x82, 0x0082}));
    EXPECT_EQ(b.waitKey(), (KeyEvent{KIND_CTRL, 0x0D, 0x320D}));
    // A refused push must add nothing: the five accepted keys have been read, so the script is
    // empty at the end.
    EXPECT_THROW(b.pushChar('1', KIND_CTRL), std::invalid_argument);
    EXPECT_THROW(b.pushChar('\t'), std::invalid_argument);
    EXPECT_EQ(b.keysLeft(), 0u);
}

// Rows 1 and 2 are the bars, columns 2 to 79 from row 3 down are the window, and column 1 beside
// it is the outside. The corners of each area are sampled, so a frame that is off by one row or
// column shows.
TEST(EditorScreenTest, RedrawPaintsTheFrameWithTheModesPicks) {
    struct Case {
        int mode;
        std::uint8_t outside, bars, window;
        std::uint8_t edge;
    };
    const Case cases[] = {
        {MODE_COLOUR, make_attr(7, 3), make_attr(7, 7), make_attr(15, 1), ' '},
        {MODE_BLACK_WHITE, make_attr(7, 0), make_attr(0, 7), make_attr(15, 0), 0xB0},
    };
    for (const Case& c : cases) {
        ScriptedBackend backend;
        Console console(backend);
        console.setDisplayMode(c.mode);
        bool labelsDrawn = false;
        // The labels are drawn by the caller's function, which the redraw has to call.
        redrawEditorScreen(console, [&](Console&) { labelsDrawn = true; });
        EXPECT_TRUE(labelsDrawn);
        EXPECT_EQ(console.grid().at(1, 1).attr, c.bars) << c.mode;
        EXPECT_EQ(console.grid().at(2, 80).attr, c.bars) << c.mode;
        EXPECT_EQ(console.grid().at(3, 2).attr, c.window) << c.mode;
        EXPECT_EQ(console.grid().at(25, 79).attr, c.window) << c.mode;
        EXPECT_EQ(console.grid().at(10, 1).ch, c.edge) << c.mode;
        if (c.mode == MODE_COLOUR) {
            EXPECT_EQ(console.grid().at(10, 1).attr, c.outside);
        }
    }
}

// On a monochrome adapter the switch returns false and touches neither the cells nor the mode.
// Otherwise it changes between colour and black and white and redraws, which the 0xB0 at the edge
// shows. A null label function is accepted.
TEST(EditorScreenTest, F8DoesNothingOnAMonochromeAdapter) {
    ScriptedBackend backend;
    Console console(backend);
    console.setDisplayMode(MODE_MONOCHROME);
    console.paint("keep", 10, 10, 0, 7, RowBase::Screen);
    const CellGrid before = console.grid();
    EXPECT_FALSE(switchColourMode(console, nullptr));
    EXPECT_EQ(console.grid(), before);
    EXPECT_EQ(console.displayMode(), MODE_MONOCHROME);

    console.setDisplayMode(MODE_COLOUR);
    EXPECT_TRUE(switchColourMode(console, nullptr));
    EXPECT_EQ(console.displayMode(), MODE_BLACK_WHITE);
    EXPECT_EQ(console.grid().at(10, 1).ch, 0xB0);
    EXPECT_TRUE(switchColourMode(console, nullptr));
    EXPECT_EQ(console.displayMode(), MODE_COLOUR);
}

}  // namespace
}  // namespace qn
