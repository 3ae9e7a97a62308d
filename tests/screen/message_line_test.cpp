/*
 * Checks how a message becomes a line of 78 characters, how that line is painted in columns 2 to
 * 79, and which keys end the wait. messageLineText does the layout alone and is compared as a
 * string, while showMessage, showWorking and showError run against a Console whose cells and
 * remaining keys are then examined. The kind passed with the text decides the row, the centring
 * and the accepted keys.
 */
#include "screen/message_line.h"

#include <gtest/gtest.h>

#include "screen/scripted_backend.h"

namespace qn {
namespace {

// Gives each test a fresh console over a scripted backend. The backend is declared first because
// members are built in that order and the console takes it in its constructor.
class MessageLineTest : public ::testing::Test {
  protected:
    std::string row(int r) const { return console.grid().rowText(r, 2, 79); }
    std::uint8_t attr(int r, int c) const { return console.grid().at(r, c).attr; }

    ScriptedBackend backend;
    Console console{backend};
    const std::uint8_t plain = make_attr(15, 5);
    const std::uint8_t bracket = make_attr(14, 4);
};

TEST_F(MessageLineTest, CentresCapitalisesAndPadsTo78) {
    struct Case {
        std::string text;
        int kind;
        std::string expected;
    };
    const std::string long76(76, 'x');
    // MESSAGE_SHOW keeps leading blanks, while ENTER and ROW1 drop them before centring. For abc,
    // 78 - 3 leaves 75 blanks, 37 before and 38 after. A text of 75 in ROW1 gets one blank before
    // and two after, but one of 76 starts at the left edge with both blanks behind it.
    const Case cases[] = {
        {"   abc", MESSAGE_SHOW, "   ABC" + std::string(72, ' ')},
        {"   abc", MESSAGE_ENTER, std::string(37, ' ') + "ABC" + std::string(38, ' ')},
        {"ab", MESSAGE_BANNER, std::string(38, ' ') + "AB" + std::string(38, ' ')},
        {"  " + long76, MESSAGE_ROW1, std::string(76, 'X') + "  "},
        {std::string(75, 'y'), MESSAGE_SHOW, std::string(75, 'Y') + "   "},
        {std::string(75, 'y'), MESSAGE_ROW1, " " + std::string(75, 'Y') + "  "},
        {std::string(90, 'z'), MESSAGE_SHOW, std::string(78, 'Z')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageLineText(c.text, c.kind), c.expected) << c.text << " kind " << c.kind;
    }
}

// A text built with a name or the system's words can run past the line: what goes is the end of
// the part before the key names, never a key name.
TEST_F(MessageLineTest, ATextLongerThanTheLineKeepsItsKeyNamesWhole) {
    struct Case {
        std::string text;
        int kind;
        std::string expected;
    };
    const std::string reason =
        " Could not open junk: the index file is too short to hold its header";
    // The key part and two blanks before it are reserved first, and the rest is cut to what
    // remains. PRESS [ENTER] takes 13 characters, so 78 - 13 - 2 = 63 are left for the reason,
    // which therefore ends in HE.
    const Case cases[] = {
        {reason + "   Press [Enter]", MESSAGE_ENTER,
         "COULD NOT OPEN JUNK: THE INDEX FILE IS TOO SHORT TO HOLD ITS HE  PRESS [ENTER]"},
        {std::string(80, 'n') + " [Y]es or [N]o?", MESSAGE_YES_NO,
         std::string(62, 'N') + "  [Y]ES OR [N]O?"},
        {std::string(90, 'k') + " [Esc]", MESSAGE_SHOW, std::string(71, 'K') + "  [ESC]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string line = messageLineText(c.text, c.kind);
        EXPECT_EQ(line.size(), 78u);
        EXPECT_EQ(line.substr(0, c.expected.size()), c.expected);
    }
    showMessage(console, reason + "   Press [Enter]", MESSAGE_SHOW);
    // Index 71 of the row is column 73, so the seven characters of [ENTER] end exactly in column
    // 79.
    EXPECT_EQ(row(2).substr(71), "[ENTER]");
    EXPECT_EQ(attr(2, 79), bracket);
}

TEST_F(MessageLineTest, PaintsRow2InMessageColoursOrRow1ForKind8) {
    showMessage(console, "hello", MESSAGE_ROW1);
    EXPECT_EQ(row(1), messageLineText("hello", MESSAGE_ROW1));
    EXPECT_EQ(attr(1, 2), plain);
    EXPECT_EQ(attr(1, 79), plain);
    // Columns 1 and 80 lie outside the message and must stay untouched, as default cells.
    EXPECT_EQ(console.grid().at(1, 1), Cell{});
    EXPECT_EQ(console.grid().at(1, 80), Cell{});
    EXPECT_EQ(row(2), std::string(78, ' '));

    console.setDisplayMode(MODE_BLACK_WHITE);
    showMessage(console, "hello", MESSAGE_SHOW);
    EXPECT_EQ(attr(2, 2), make_attr(7, 0));
}

TEST_F(MessageLineTest, HighlightsEveryBracketedKeyNameAndAnOpenBracketToTheEnd) {
    showMessage(console, "Go on? [Y] or [N] and [Esc", MESSAGE_SHOW);
    const std::string line = row(2);
    ASSERT_EQ(line.substr(0, 26), "GO ON? [Y] OR [N] AND [ESC");
    std::string expected;  // b = bracket colours, . = message colours
    // Turns the colours of the row into one letter per column, so a mismatch shows where a
    // highlight starts or ends. The unclosed bracket starts after 22 characters and colours the
    // remaining 56, padding included.
    for (int c = 2; c <= 79; ++c) expected.push_back(attr(2, c) == bracket ? 'b' : '.');
    EXPECT_EQ(expected,
              "......."
              "bbb"
              "...."
              "bbb"
              "....." +
                  std::string(78 - 22, 'b'));
}

TEST_F(MessageLineTest, WorkingBannerHasBlinkingEndBlocksAndIsFlushed) {
    showWorking(console);
    // The banner has to be presented by showWorking itself, since no key is awaited that could
    // bring the screen up to date.
    EXPECT_EQ(backend.presentCount(), 1);
    const CellGrid& shown = backend.lastGrid();
    for (int c : {2, 79}) {
        EXPECT_EQ(shown.at(2, c).ch, 0xB2);
        // Bit 0x80 of a text attribute is the blink bit.
        EXPECT_EQ(shown.at(2, c).attr, 0x80 | make_attr(14, 2));
    }
    EXPECT_NE(shown.rowText(2).find("WORKING            PLEASE WAIT..."), std::string::npos);
}

TEST_F(MessageLineTest, WaitingKindsAcceptOnlyTheirKeys) {
    struct Case {
        int kind;
        std::vector<std::uint16_t> keys;  // PC codes, in order
        int expected;
        std::size_t keysLeft;
    };
    const std::uint16_t y = 0x1579, n = 0x316E, a = 0x1E61, b = 0x3062, q = 0x1071;
    // Unlisted keys are swallowed until an accepted one arrives, and keys after it stay queued.
    // Letters are returned as capitals whichever case was typed. End answers O for
    // MESSAGE_APPEND_OVERWRITE: it has no character, and its PC scan code 0x4F is also the letter
    // O. SHOW and BANNER return 0 without reading a key.
    const Case cases[] = {
        {MESSAGE_YES_NO, {q, 0x1E41, y}, 'Y', 0},
        {MESSAGE_YES_NO, {0x314E, y}, 'N', 1},
        {MESSAGE_YES_NO, {key::ENTER, key::ESC}, 27, 0},
        {MESSAGE_ENTER, {y, key::F1, key::ENTER, key::ESC}, 13, 1},
        {MESSAGE_CURRENT_BRANCH, {a, n, b}, 'B', 0},
        {MESSAGE_APPEND_OVERWRITE, {y, key::END}, 'O', 0},
        {MESSAGE_APPEND_OVERWRITE, {a}, 'A', 0},
        {MESSAGE_SHOW, {y}, 0, 1},
        {MESSAGE_BANNER, {y}, 0, 1},
    };
    for (const Case& c : cases) {
        // Some cases leave a key unread, so each one gets its own backend and the next case cannot
        // pick that key up.
        ScriptedBackend keys;
        Console con(keys);
        for (std::uint16_t code : c.keys) keys.pushCode(code);
        EXPECT_EQ(showMessage(con, "question", c.kind), c.expected) << "kind " << c.kind;
        EXPECT_EQ(keys.keysLeft(), c.keysLeft) << "kind " << c.kind;
    }
}

TEST_F(MessageLineTest, ErrorLineIsCapitalisedInAlarmColoursAndTakesOneWholeKey) {
    // End has no character of its own and could be read as two parts. The x behind it shows
    // whether showError took both.
    backend.pushCode(key::END).pushChar('x');
    showError(console, "   Memory Allocation error for Des_BoxA.");
    EXPECT_EQ(row(2), "   MEMORY ALLOCATION ERROR FOR DES_BOXA." + std::string(38, ' '));
    EXPECT_EQ(attr(2, 2), make_attr(15, 4));
    EXPECT_EQ(attr(2, 79), make_attr(15, 4));
    EXPECT_EQ(console.readChar(), 'x');  // no scan code of End left behind
}

}  // namespace
}  // namespace qn
