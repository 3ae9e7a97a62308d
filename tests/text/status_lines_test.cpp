/*
 * Checks the two status rows and the size gauge at the right edge by drawing them on a console
 * with a scripted backend and reading characters and colours back from its grid. The drawing
 * functions take what they show from a view state and a cursor state, which the tests fill in
 * directly. Several tests draw repeatedly on the same screen, because a field must also erase what
 * it showed before. Switching the status line off has to silence all of these drawings.
 */
#include "text/status_lines.h"

#include <gtest/gtest.h>

#include "screen/console.h"
#include "screen/scripted_backend.h"

namespace qn {
namespace {

class StatusLinesTest : public ::testing::Test {
  protected:
    std::string row(int r, int first, int last) const {
        return console.grid().rowText(r, first, last);
    }
    // The shift is applied before the mask, so this yields the upper four bits of the attribute,
    // including the top one that can mean blinking.
    int background(int r, int c) const { return console.grid().at(r, c).attr >> 4 & 0x0F; }

    // The console is constructed from the backend, so the backend has to be declared first.
    ScriptedBackend backend;
    Console console{backend};
    ViewState state;
    CursorState cursor;
};

TEST_F(StatusLinesTest, TheGaugeFillsUpwardsWithTheTextLength) {
    struct Case {
        int mode;
        int length;
        int cells;
    };
    // The gauge has 23 cells, one for each row from 3 to 25. Half the capacity fills 11, and 15000
    // already fills all of them.
    const Case cases[] = {
        {MODE_COLOUR, 7500, 11},  {MODE_COLOUR, 15001, 23},     {MODE_COLOUR, 2, 0},
        {MODE_COLOUR, 15000, 23}, {MODE_BLACK_WHITE, 7500, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        console.setDisplayMode(c.mode);
        drawGauge(console, c.length);
        EXPECT_EQ(gaugeCells(c.length), c.cells);
        const bool colour = c.mode == MODE_COLOUR;
        for (int r = 3; r <= 25; ++r) {
            const int fromBottom = 25 - r;
            const std::uint8_t ch = console.grid().at(r, 80).ch;
            // With 11 cells, rows 25 up to 16 are filled, row 15 carries the half-block cap, and
            // the rows above are empty. With 0 cells no row matches the cap, since the distance
            // from the bottom is not negative. The shade character 0xB0 marks filled cells in
            // colour but empty ones in black and white.
            if (fromBottom < c.cells - 1)
                EXPECT_EQ(ch, colour ? 0xB0 : 0xB3) << "row " << r;
            else if (fromBottom == c.cells - 1)
                EXPECT_EQ(ch, 0xDF) << "row " << r;
            else
                EXPECT_EQ(ch, colour ? ' ' : 0xB0) << "row " << r;
            EXPECT_EQ(background(r, 80),
                      fromBottom < c.cells ? console.pick(5, 7) : console.pick(3, 7));
        }
        EXPECT_EQ(console.grid().at(2, 80).ch, ' ');  // nothing above row 3
    }
}

TEST_F(StatusLinesTest, StatusLineOneShowsRootForDepthAndPathZero) {
    // Only the last part of the path is shown, in capitals.
    state.documentName = "/home/ann/letters/household";
    drawStatusLine1(console, state);
    EXPECT_EQ(row(1, 2, 16), "File: HOUSEHOLD");
    EXPECT_EQ(row(1, 29, 37), "QUILLNEST");
    EXPECT_EQ(row(1, 51, 60), "Level:ROOT");
    EXPECT_EQ(row(1, 64, 79), "Path Length:ROOT");
    state.level = 1;
    state.pathLength = 12;
    // The fields are redrawn over ROOT, so shorter values must be padded to blank its remaining
    // letters.
    drawLevelField(console, state);
    drawPathLengthField(console, state);
    EXPECT_EQ(row(1, 51, 60), "Level:1   ");
    EXPECT_EQ(row(1, 64, 79), "Path Length:12  ");
    EXPECT_EQ(background(1, 8), console.pick(7, 0));
    EXPECT_EQ(background(1, 30), 7);
}

TEST_F(StatusLinesTest, TheNameShowsUtf8InTheCodePageAndTheReadOnlyMark) {
    state.documentName = "docs/\xC3\xBCn\xC3\xAF_\xE2\x82\xAC_longer";  // ünï_€_longer
    drawStatusLine1(console, state);
    // The name is cut to nine characters, counted after conversion so that a multi-byte letter
    // counts once. Plain letters become capitals, accented ones keep their case, and the euro
    // sign, which code page 437 lacks, becomes a question mark.
    EXPECT_EQ(row(1, 2, 26), "File: \x81N\x8B_?_LON" + std::string(10, ' '));
    state.readOnly = true;
    show_document_name(console, state);
    EXPECT_EQ(row(1, 18, 26), "READ ONLY");
    EXPECT_EQ(background(1, 18), console.pick(4, 0));
    // Clearing the flag must blank the mark again, not just stop drawing it.
    state.readOnly = false;
    show_document_name(console, state);
    EXPECT_EQ(row(1, 18, 26), std::string(9, ' '));
}

TEST_F(StatusLinesTest, StatusLineTwoShowsPositionModeAndIndicators) {
    cursor.lineNumber = 12;
    cursor.column = 5;
    cursor.mode = OVERWRITE_MODE;
    state.pathBShown = true;
    drawStatusLine2(console, state, cursor);
    // The position field is eight columns wide, so a shorter position overwrites a longer one
    // completely.
    EXPECT_EQ(row(2, 2, 9), "12:5    ");
    EXPECT_EQ(row(2, 33, 38), "PATH B");
    EXPECT_EQ(row(2, 51, 59), "OVERWRITE");
    EXPECT_EQ(row(2, 64, 76), "[Esc]-To Menu");
    EXPECT_EQ(console.grid().at(2, 64).attr & 0x0F, console.pick(14, 0));
    // An open menu replaces the hint with blanks of the same width.
    state.menuOpen = true;
    drawStatusLine2(console, state, cursor);
    EXPECT_EQ(row(2, 64, 76), std::string(13, ' '));
}

// The result is false only for a text over capacity. A warning disappears when the length falls
// between 14810 and 14899, where the row is redrawn. Below that range nothing is drawn, so a jump
// from 14900 to 100 leaves the old warning standing.
TEST_F(StatusLinesTest, TheSizeIndicatorFollowsTheThresholds) {
    drawStatusLine2(console, state, cursor);
    EXPECT_FALSE(drawSizeIndicator(console, state, cursor, 15001));
    EXPECT_EQ(row(2, 61, 79), "WARNING: SIZE LIMIT");
    EXPECT_EQ(background(2, 61), 4);
    EXPECT_TRUE(drawSizeIndicator(console, state, cursor, 14850));  // redraws: the warning goes
    EXPECT_EQ(row(2, 64, 76), "[Esc]-To Menu");
    EXPECT_TRUE(drawSizeIndicator(console, state, cursor, 14900));
    EXPECT_EQ(row(2, 61, 79), "NEAR SIZE LIMIT    ");
    EXPECT_TRUE(drawSizeIndicator(console, state, cursor, 100));  // nothing is drawn
    EXPECT_EQ(row(2, 61, 79), "NEAR SIZE LIMIT    ");
    console.setDisplayMode(MODE_BLACK_WHITE);
    drawSizeIndicator(console, state, cursor, 20000);
    // The top bit of a text attribute is the blink bit, which takes the place of the red
    // background here.
    EXPECT_TRUE(console.grid().at(2, 61).attr & 0x80);  // it blinks
}

TEST_F(StatusLinesTest, WithTheStatusLineOffBothRowsAreBlankGreyBars) {
    state.statusLineShown = false;
    cursor.mode = OVERWRITE_MODE;
    drawStatusLine1(console, state);
    drawStatusLine2(console, state, cursor);
    // The result still reports the excess although no warning is shown, so callers can rely on it
    // with the status line off.
    EXPECT_FALSE(drawSizeIndicator(console, state, cursor, 16000));
    showPosition(console, state, cursor);
    drawModeIndicator(console, state, cursor.mode);
    show_document_name(console, state);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(row(r, 1, 79), std::string(79, ' ')) << r;
        for (int c = 1; c <= 79; ++c) EXPECT_EQ(background(r, c), 7) << r << "," << c;
    }
}

TEST_F(StatusLinesTest, ThePositionPlacesTheHardwareCursor) {
    cursor.row = 4;
    cursor.column = 10;
    showPosition(console, state, cursor);
    EXPECT_EQ(console.cursor().row, 4 + console.windowOffset());
    // Text column 1 is screen column 3, so column 10 lands on 12.
    EXPECT_EQ(console.cursor().column, 12);
}

}  // namespace
}  // namespace qn
