// Body painting straight from the edit buffer.
#include "text/record_view.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "text/line_walk.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

class RecordViewTest : public EngineFixture {};

TEST_F(RecordViewTest, GlyphsShowAsThemselvesAndLineEndsAreNotPainted) {
    // The list has one entry for each glyph, in the order its group is counted.
    load("a\x01 b\x16 c\x10"s + HARD + "next",
         "4\x03\x04"
         "5\x06"
         "\x09\x06"s);
    // The eight visible characters are followed by blanks, where the hard break would otherwise
    // appear.
    EXPECT_EQ(windowRow(1).substr(0, 10), "a\x01 b\x16 c\x10  "s);
    EXPECT_EQ(windowRow(2).substr(0, 5), "next ");
    EXPECT_EQ(windowRow(3), std::string(76, ' '));
    const Cell& c = cell(3, 3);
    EXPECT_EQ(c.attr, cellAttribute(console.pick(15, 15), console.pick(1, 0)));
}

TEST_F(RecordViewTest, RedrawLineRestPaintsFromTheCursorAndEndsOnTheLineEnd) {
    load("hello world"s + HARD + "x");
    placeCursor(1, 7);
    // Row and column say where to paint, while the buffer cursor says what: "world" starts in text
    // column 7 but appears at screen column 20. Window row 5 is screen row 7, and the highlight
    // covers the first cell without running on to the line end.
    view.redrawLineRest(5, 20, true);
    EXPECT_EQ(rowText(7, 20, 26), "world  ");
    EXPECT_EQ(cell(7, 20).attr, cellAttribute(0, console.pick(2, 7)));
    EXPECT_EQ(cell(7, 78).attr, cellAttribute(console.pick(15, 15), console.pick(1, 0)));
    EXPECT_EQ(buffer.byteAtCursor(), HARD_BREAK);
    view.redrawLineRest(40, 3, false);  // below the window: only the cursor moves
    EXPECT_EQ(buffer.byteAtCursor(), HARD_BREAK);
}

TEST_F(RecordViewTest, DrawWindowFromMovesTheCursorToTheLastLinePainted) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + HARD;
    load(text);
    // The result counts the lines moved down: from row 1 to row 23 is 22.
    EXPECT_EQ(view.drawWindowFrom(1), 22);
    EXPECT_EQ(lineStartDistance(buffer), 0);
    EXPECT_EQ(buffer.byteAtCursor(), 'l');
    EXPECT_EQ(windowRow(23).substr(0, 8), "line 23 ");
    EXPECT_EQ(view.drawWindowFrom(20), 3);  // "line 26"
    EXPECT_EQ(windowRow(23).substr(0, 8), "line 26 ");
}

TEST_F(RecordViewTest, PaintingAroundTheCursorKeepsItsLineInItsRow) {
    load("one"s + HARD + "two" + HARD + "three");
    placeCursor(3, 1, 1);
    EXPECT_EQ(view.paintWindowAround(3), 3);
    EXPECT_EQ(windowRow(1).substr(0, 4), "one ");
    // The return value is the row really used, so a caller must take it over instead of the row it
    // asked for.
    EXPECT_EQ(view.paintWindowAround(9), 3);  // only two lines lie above
    view.clearRows(1, 2);
    EXPECT_EQ(windowRow(1), std::string(76, ' '));
    EXPECT_EQ(windowRow(3).substr(0, 6), "three ");
}

}  // namespace
}  // namespace qn::test
