/*
 * Checks the exact escape sequences that turn a grid of character cells into terminal output. The
 * encoder remembers the last frame, the colours in force and the cursor, so the result of encode
 * depends on the calls before it, and the order of calls within a test matters. A first frame, an
 * invalidate or a too-small notice leads to a full redraw; otherwise the output holds just the
 * differences.
 */
#include "screen/frame_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

TEST(FrameEncoderTest, PcColoursMapThroughTheAnsiTable) {
    // The low four bits of the attribute are the foreground, the next three the background and the
    // top bit blink. 0x9E is foreground 14 (93), background 1 (44) and blink (5).
    const struct {
        std::uint8_t attr;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[0;37;40m"},    // light grey on black
        {0x1F, "\x1b[0;97;44m"},    // white on blue: PC 1 is ANSI 4
        {0x01, "\x1b[0;34;40m"},    // blue
        {0x04, "\x1b[0;31;40m"},    // red: PC 4 is ANSI 1
        {0x06, "\x1b[0;33;40m"},    // brown
        {0x0C, "\x1b[0;91;40m"},    // light red, bright without bold
        {0x30, "\x1b[0;30;46m"},    // black on cyan: PC 3 is ANSI 6
        {0x4E, "\x1b[0;93;41m"},    // yellow on red
        {0x9E, "\x1b[0;93;44;5m"},  // blink bit
        {0x78, "\x1b[0;90;47m"},    // dark grey on light grey
    };
    for (const auto& c : cases) EXPECT_EQ(sgr_of(c.attr), c.sgr) << int(c.attr);
}

class FrameEncoderDiffTest : public ::testing::Test {
  protected:
    // The first frame is encoded here, so that the tests using this fixture start from a known
    // screen and see differences alone.
    FrameEncoderDiffTest() {
        grid.fill(Cell{' ', 0x07});
        first = enc.encode(grid, cursor);
    }
    void put(int row, int column, const char* text, std::uint8_t attr = 0x07) {
        for (; *text; ++text) grid.at(row, column++) = Cell{static_cast<std::uint8_t>(*text), attr};
    }
    FrameEncoder enc;
    CellGrid grid;
    CursorView cursor;  // hidden
    std::string first;
};

TEST_F(FrameEncoderDiffTest, FirstFrameClearsAndDrawsEverything) {
    EXPECT_EQ(first.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u) << first;
    // The first and last match being at the same place proves that the sequence occurs once.
    EXPECT_EQ(first.find("\x1b[0;37;40m"), first.rfind("\x1b[0;37;40m"));  // one SGR for all
    EXPECT_NE(first.find("\x1b[25H"), std::string::npos);
    EXPECT_EQ(enc.encode(grid, cursor), "");  // nothing changed, nothing sent
}

TEST_F(FrameEncoderDiffTest, OnlyChangedRunsWithShortestMoves) {
    put(3, 10, "X");
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[3;10HX");
    put(5, 2, "AB");
    put(5, 7, "C");
    put(6, 1, "D", 0x1F);
    // Three blanks are shorter than a move over them; SGR changes only what differs.
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[5;2HAB   C\r\n\x1b[97;44mD");
    // Row 5 lies above the cursor left after D, so an absolute move is sent. E at column 20 leaves
    // the cursor at 21, and F at 40 is then 19 columns to the right.
    put(5, 20, "E");
    put(5, 40, "F");
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[5;20H\x1b[37;40mE\x1b[19CF");
}

TEST_F(FrameEncoderDiffTest, PositionAfterColumn80IsNotTrusted) {
    put(7, 80, "E");
    put(8, 1, "F");
    // After a write in column 80 a terminal may hold the cursor at the margin or wrap it, so the
    // next move is absolute, where row 6 column 1 above was reached by CR LF.
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[7;80HE\x1b[8HF");
}

TEST_F(FrameEncoderDiffTest, GlyphsAreUtf8) {
    grid.at(1, 1) = Cell{0x01, 0x07};
    grid.at(1, 2) = Cell{0xC9, 0x07};
    grid.at(1, 3) = Cell{0x00, 0x07};
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[1H\xe2\x98\xba\xe2\x95\x94 ");
}

TEST_F(FrameEncoderDiffTest, CursorHiddenWhileDrawingThenShapedAndShown) {
    cursor = CursorView{2, 5, true, 1};
    // No cell changed, so there is no hiding first: the cursor is just moved, shaped and shown.
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[2;5H\x1b[4 q\x1b[?25h");
    put(4, 4, "Z");
    // Z at column 4 leaves the cursor in column 5, the wanted one, so two rows up is enough. The
    // shape is unchanged and not sent again.
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[?25l\x1b[4;4HZ\x1b[2A\x1b[?25h");
    cursor.shape = -1;
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[2 q");
    cursor.visible = false;
    EXPECT_EQ(enc.encode(grid, cursor), "\x1b[?25l");
}

TEST_F(FrameEncoderDiffTest, InvalidateRedrawsAll) {
    enc.invalidate();
    const std::string again = enc.encode(grid, cursor);
    EXPECT_EQ(again.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    // A grid of 80 by 25 has 2000 cells of at least one byte, and the prefix comes on top.
    EXPECT_GT(again.size(), 2000u);
}

TEST(FrameEncoderTest, SynchronizedOutputWrapsFramesThatDraw) {
    FrameEncoder enc(true);
    CellGrid grid;
    const std::string out = enc.encode(grid, CursorView{});
    EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
    // An unchanged frame gives nothing at all, not an empty pair of wrapper sequences.
    EXPECT_EQ(enc.encode(grid, CursorView{}), "");
}

TEST(FrameEncoderTest, TooSmallNoticeIsCentredAndTheNextFrameIsFull) {
    FrameEncoder enc;
    CellGrid grid;
    enc.encode(grid, CursorView{});
    const std::string notice = enc.tooSmallNotice(20, 60);
    EXPECT_NE(notice.find("\x1b[2J"), std::string::npos);
    // The text has 33 characters: (60 - 33) / 2 + 1 is column 14, and half of 20 rows is row 10.
    EXPECT_NE(notice.find("\x1b[10;14HQuillnest needs an 80x25 terminal"), std::string::npos);
    // With 10 columns the text is cut to its first ten characters, so it cannot wrap.
    EXPECT_EQ(enc.tooSmallNotice(3, 10).substr(enc.tooSmallNotice(3, 10).size() - 10),
              "Quillnest ");
    // The grid is the same as before, but the notice has overwritten the screen, so a difference
    // against the old frame would leave it standing.
    EXPECT_NE(enc.encode(grid, CursorView{}).find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace qn
