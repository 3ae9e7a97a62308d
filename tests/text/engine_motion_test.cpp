// Cursor moves, paging and the mode switch, driven by keys through the scripted console.
#include <gtest/gtest.h>

#include "screen/key_event.h"
#include "support/engine_fixture.h"
#include "text/record_text.h"
#include "text/status_lines.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

// Puts breaks between the lines only, so that the last line is "line <count>" and no empty line
// follows. Hard breaks keep these short lines from being joined.
std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += HARD;
        text += "line " + std::to_string(i);
    }
    return text;
}

class MotionTest : public EngineFixture {};

TEST_F(MotionTest, LeftAtTheStartOfALineGoesToTheRightEdgeOfTheLineAbove) {
    load("abc"s + HARD + "def");
    placeCursor(2, 1, 2);
    keys({key::LEFT});
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.column, 76);
    // pastEnd is the column less the line's length, here 76 - 3. It is 1 right behind the last
    // character and 0 on the text.
    EXPECT_EQ(cursor.pastEnd, 73);
    keys({key::LEFT});  // still beyond the line end: only the screen cursor moves
    EXPECT_EQ(cursor.column, 75);
    EXPECT_EQ(cursor.pastEnd, 72);
}

TEST_F(MotionTest, UpBeyondTheEndOfAShorterLineKeepsTheColumn) {
    load("ab"s + HARD + "abcdefghij");
    placeCursor(2, 8, 2);
    keys({key::UP});
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.column, 8);
    // Column 8 on a line of two characters is 8 - 2 = 6 beyond its end; on the longer line below,
    // the same column is on text again.
    EXPECT_EQ(cursor.pastEnd, 6);
    keys({key::DOWN});
    EXPECT_EQ(cursor.column, 8);
    EXPECT_EQ(cursor.pastEnd, 0);
}

TEST_F(MotionTest, RightRunsPastTheLineEndAndOnToTheNextLineAtSeventySix) {
    load("ab"s + HARD + "cd");
    keys({key::END});
    // End is at column 3, so 73 moves reach column 76, the last one. The next move goes to the
    // start of the line below.
    for (int i = 0; i < 73; ++i) keys({key::RIGHT});
    EXPECT_EQ(cursor.column, 76);
    EXPECT_EQ(cursor.pastEnd, 74);
    keys({key::RIGHT});
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.column, 1);
    keys({key::END});
    for (int i = 0; i < 80; ++i) keys({key::RIGHT});  // the end of the text holds it
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.column, 76);
}

TEST_F(MotionTest, TheWindowScrollsAtItsTopAndBottomRows) {
    load(numberedLines(30));
    for (int i = 0; i < 24; ++i) keys({key::DOWN});
    EXPECT_EQ(cursor.row, 23);
    EXPECT_EQ(cursor.lineNumber, 25);
    EXPECT_EQ(windowRow(1).substr(0, 7), "line 3 ");
    placeCursor(3, 1, 1);
    keys({key::UP, key::LEFT});
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(windowRow(1).substr(0, 7), "line 1 ");
    keys({key::LEFT, key::UP});  // nothing above the first line
    EXPECT_EQ(cursor.lineNumber, 1);
}

// A screen mode and the number of text rows its window shows.
struct PageCase {
    int screenMode;
    int rows;
};

class PagingTest : public EngineFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PagingTest, PagesStopAtTheWindowEdgesFirst) {
    const PageCase c = GetParam();
    // The mode is set in the state as well as on the console, and before the text is loaded.
    state.screenMode = c.screenMode;
    applyScreenMode(console, c.screenMode);
    load(numberedLines(60));
    keys({key::RIGHT, key::RIGHT});
    keys({key::PGDN});  // to the bottom row
    EXPECT_EQ(cursor.row, c.rows);
    EXPECT_EQ(cursor.lineNumber, c.rows);
    EXPECT_EQ(cursor.column, 3);
    // The old bottom line is kept in view, so a page moves by one line less than the window: 23 +
    // 22 = 45 on the full screen, 17 + 16 = 33 on the half screen.
    keys({key::PGDN});  // the bottom line becomes the top one
    EXPECT_EQ(cursor.row, c.rows);
    EXPECT_EQ(cursor.lineNumber, 2 * c.rows - 1);
    EXPECT_EQ(windowRow(1).substr(0, 8), "line " + std::to_string(c.rows) + " ");
    keys({key::PGUP});  // to the top row
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.lineNumber, c.rows);
    keys({key::PGUP});  // back by a window less one line
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.column, 3);
    keys({key::PGUP});
    EXPECT_EQ(cursor.lineNumber, 1);
}

TEST_P(PagingTest, PageDownStopsAtTheLastLine) {
    const PageCase c = GetParam();
    state.screenMode = c.screenMode;
    applyScreenMode(console, c.screenMode);
    load(numberedLines(c.rows + 3));
    keys({key::PGDN, key::PGDN});
    EXPECT_EQ(cursor.lineNumber, c.rows + 3);
    EXPECT_EQ(cursor.row, 4);
    keys({key::PGDN});
    EXPECT_EQ(cursor.lineNumber, c.rows + 3);
}

INSTANTIATE_TEST_SUITE_P(FullAndHalfScreen, PagingTest,
                         ::testing::Values(PageCase{FULL_SCREEN, 23}, PageCase{HALF_SCREEN, 17}));

TEST_F(MotionTest, TextStartAndEndJumpAndRepaint) {
    load(numberedLines(40));
    engine.key(cursor, KEY_VALUE_TEXT_END);
    expectConsistent("after text end");
    EXPECT_EQ(cursor.lineNumber, 40);
    EXPECT_EQ(cursor.row, 23);
    EXPECT_EQ(cursor.column, 8);
    EXPECT_EQ(cursor.pastEnd, 1);
    engine.key(cursor, KEY_VALUE_TEXT_START);
    expectConsistent("after text start");
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(windowRow(1).substr(0, 7), "line 1 ");
}

TEST_F(MotionTest, HomeAndEndStayOnTheLine) {
    load("abc"s + HARD + "defgh");
    // Column 9 is four beyond the five letters, so End has to move left to column 6.
    placeCursor(2, 9, 2);
    keys({key::END});
    EXPECT_EQ(cursor.column, 6);
    EXPECT_EQ(cursor.pastEnd, 1);
    keys({key::HOME});
    EXPECT_EQ(cursor.column, 1);
    EXPECT_EQ(cursor.pastEnd, 0);
    EXPECT_EQ(cursor.lineNumber, 2);
}

TEST_F(MotionTest, InsToggleShowsOverwriteAndSetsTheCursorShape) {
    drawStatusLine2(console, state, cursor);
    load("abc");
    keys({key::INS});
    EXPECT_EQ(cursor.mode, OVERWRITE_MODE);
    // Columns 51 to 59 are exactly the nine letters of the word; back in insert mode the same nine
    // must be blank.
    EXPECT_EQ(rowText(2, 51, 59), "OVERWRITE");
    EXPECT_EQ(console.cursor().shape, -1);
    keys({key::INS});
    EXPECT_EQ(cursor.mode, INSERT_MODE);
    EXPECT_EQ(rowText(2, 51, 59), "         ");
    EXPECT_EQ(console.cursor().shape, 1);
}

TEST_F(MotionTest, UnknownKeyValuesDoNothing) {
    load("abc");
    // Comparing the whole cursor state as well as the body shows a stray move just as it shows a
    // stray edit.
    const CursorState before = cursor;
    for (int value : {0, 0x3B, 0x44, 0x85, -1}) engine.key(cursor, value);
    EXPECT_EQ(cursor, before);
    EXPECT_EQ(body(), "abc");
}

}  // namespace
}  // namespace qn::test
