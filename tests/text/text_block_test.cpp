// GET TEXT BLOCK and ADD TEXT BLOCK driven with keys, checked on the block, the text and cells.
#include "text/text_block.h"

#include <gtest/gtest.h>

#include "screen/key_event.h"
#include "support/engine_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

class TextBlockTest : public EngineFixture {
  protected:
    // The selection keys, then the closing key; the result of getBlock.
    bool take(std::initializer_list<std::uint16_t> moves, char action) {
        // The whole script has to be queued before getBlock runs, because getBlock reads its keys
        // from it and throws ScriptExhausted when it runs dry.
        for (std::uint16_t code : moves) backend.pushCode(code);
        if (action == 27)
            backend.pushCode(key::ESC);
        else
            backend.pushChar(action);
        return getBlock(engine, view, cursor, PrintCharacters{}, block);
    }
    std::string message() const { return rowText(2, 2, 79); }

    std::string block;
};

// Both ends of a selection belong to it: three steps from column 3 reach column 6 and hold four
// bytes, "rst ". Each case selects the same stretch from either end.
TEST_F(TextBlockTest, ASelectionHoldsTheSameBytesWhicheverWayItWasMade) {
    const std::string text = "first line"s + SOFT + "second line" + HARD + "third";
    struct Case {
        const char* what;
        int line, column;
        std::vector<std::uint16_t> forward;
        int backLine, backColumn;
        std::vector<std::uint16_t> backward;
        std::string held;
    };
    // A block that crosses a line end is closed with a HARD, as in the second case. The third
    // already ends on the line's own HARD and gets no second one, and the first and last stay
    // within a line and get none.
    const Case cases[] = {
        {"inside a line",
         1,
         3,
         {key::RIGHT, key::RIGHT, key::RIGHT},
         1,
         6,
         {key::LEFT, key::LEFT, key::LEFT},
         "rst "},
        {"across a soft end",
         1,
         7,
         {key::DOWN},
         2,
         7,
         {key::UP},
         "line"s + SOFT + "second " + HARD},
        {"to the line end",
         2,
         8,
         {key::END},
         2,
         12,
         {key::LEFT, key::LEFT, key::LEFT, key::LEFT},
         "line"s + HARD},
        {"home", 3, 4, {key::HOME}, 3, 1, {key::RIGHT, key::RIGHT, key::RIGHT}, "thir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(text);
        placeCursor(c.line, c.column, c.line);
        for (auto k : c.forward) backend.pushCode(k);
        backend.pushChar('c');
        EXPECT_FALSE(getBlock(engine, view, cursor, PrintCharacters{}, block));
        const std::string forward = block;
        load(text);
        placeCursor(c.backLine, c.backColumn, c.backLine);
        for (auto k : c.backward) backend.pushCode(k);
        // The closing letter works in either case, so this run uses the capital.
        backend.pushChar('C');
        EXPECT_FALSE(getBlock(engine, view, cursor, PrintCharacters{}, block));
        EXPECT_EQ(block, forward);
        EXPECT_EQ(body(), text);
        EXPECT_EQ(forward, c.held);
    }
}

TEST_F(TextBlockTest, ABlockOfTwoLinesEndsWithALineEndAndTheEndOfTextBecomesOne) {
    load("abc"s + SOFT + "defgh");
    placeCursor(1, 2);
    take({key::DOWN}, 'c');
    EXPECT_EQ(block, "bc"s + SOFT + "de" + HARD);
    take({key::PGDN, key::END}, 'c');  // onto the END_MARK
    EXPECT_EQ(block, "efgh"s + HARD);
}

TEST_F(TextBlockTest, MovingABlockWithALinkOnlyCopiesItWithItsPrintCharacter) {
    // The literals are split because a hex escape takes in every hex digit that follows: "\x01cd"
    // would be read as one character, and so would "\x048".
    load(
        "ab\x01"
        "cd \x16 \x10!"s,
        "7\x03\x04"
        "8\x06\x09ls\x06");
    // END carries the selection from column 1 onto the END_MARK. The ENTER is there for the
    // message that the refused move puts up.
    backend.pushCode(key::END).pushChar('m').pushCode(key::ENTER);
    EXPECT_FALSE(getBlock(engine, view, cursor, PrintCharacters{}, block));
    EXPECT_EQ(block, "abocd = >!"s + HARD);  // the END_MARK was selected too
    EXPECT_EQ(body(),
              "ab\x01"
              "cd \x16 \x10!"s);
    EXPECT_NE(message().find("BLOCK HAS BEEN COPIED CAN'T MOVE OR DELETE BLOCK WITH LINKS"),
              std::string::npos);
    // The cursor still stands on the END_MARK, so HOME selects the whole line again, backwards.
    // The three print characters replace the bytes 0x01, 0x16 and 0x10 in that order.
    backend.pushCode(key::HOME).pushChar('c');
    getBlock(engine, view, cursor, PrintCharacters{'*', '#', '+'}, block);
    EXPECT_EQ(block, "ab*cd # +!"s + HARD);
}

TEST_F(TextBlockTest, MoveAndDeleteTakeTheSelectionOutAndRejoinThePargraph) {
    for (const char action : {'m', 'd'}) {
        SCOPED_TRACE(action);
        load("one two"s + HARD + "three four" + HARD + "five");
        placeCursor(1, 5);
        take({key::DOWN, key::RIGHT}, action);  // "two\nthree " from left to right
        EXPECT_EQ(block, "two"s + HARD + "three " + HARD);
        // The HARD that closes the block was added to the block alone; the one after "four" is
        // still in the text.
        EXPECT_EQ(body(), "one four"s + HARD + "five");
        EXPECT_EQ(buffer.byteAtCursor(), 'f');
        EXPECT_EQ(cursor, (CursorState{5, 1, 0, INSERT_MODE, 1}));
        EXPECT_EQ(windowRow(1).substr(0, 9), "one four ");
        // The fifth position held the last "e" of "three", so the blank there shows that the row
        // was repainted to its old end.
        EXPECT_EQ(windowRow(2).substr(0, 5), "five ");
    }
}

TEST_F(TextBlockTest, TheLinesJoinedByAMoveAreWrappedAgain) {
    load(letters(40) + " xx" + HARD + letters(50, 'A'));
    placeCursor(1, 42);
    take({key::END}, 'm');  // "xx" and the line end
    // Without the "xx" and its HARD the line would be 40 + 1 + 50 = 91 characters, too long for
    // one line, so the blank in column 41 becomes a SOFT.
    EXPECT_EQ(body(), letters(40) + SOFT + letters(50, 'A'));
    EXPECT_EQ(cursor, (CursorState{1, 2, 0, INSERT_MODE, 2}));  // on the A, now a line down
    expectConsistent("after the move");
}

TEST_F(TextBlockTest, EscapeLeavesTextAndBlockAsTheyWere) {
    load("hello world");
    block = "kept";
    EXPECT_FALSE(take({key::RIGHT, key::RIGHT}, 27));
    EXPECT_EQ(block, "kept");
    EXPECT_EQ(body(), "hello world");
    // Only the cursor keeps the effect of the keys: two steps from column 1 leave it in column 3.
    EXPECT_EQ(cursor.column, 3);
}

TEST_F(TextBlockTest, TheSelectionIsShownHighlightedWhileKeysAreRead) {
    load("hello world");
    placeCursor(1, 3);
    backend.pushCode(key::RIGHT).pushCode(key::RIGHT);
    // The script ends while getBlock waits for another key, and the exception leaves the screen as
    // it stood in the middle of the selection.
    EXPECT_THROW(getBlock(engine, view, cursor, PrintCharacters{}, block), ScriptExhausted);
    const int marked = cellAttribute(0, console.pick(2, 7));
    const int normal = cellAttribute(15, console.textWindowBackground());
    const int row = 1 + console.windowOffset();
    EXPECT_EQ(cell(row, 4).attr, normal);  // 'e'
    // Text column n is shown in screen column n + 2, so the selected text columns 3 to 5 are
    // screen columns 5 to 7.
    for (int column = 5; column <= 7; ++column) EXPECT_EQ(cell(row, column).attr, marked);
    EXPECT_EQ(cell(row, 8).attr, normal);
    EXPECT_NE(rowText(1, 1, 80).find("USE ARROWS TO GET BLOCK"), std::string::npos);
    EXPECT_EQ(rowText(2, 64, 76).find("[Esc]"), std::string::npos);
}

// The cursor keeps its column and ends on the added space; no space is put behind the block, so
// "XYZ" runs straight into "def".
TEST_F(TextBlockTest, AddingPutsOneSpaceBeforeTheBlockAndTheCursorOnIt) {
    struct Case {
        const char* what;
        int column;
        std::string after;
        int pastEnd;
    };
    // In the last case the cursor is two columns beyond the line end. Blanks fill columns 7 and 8
    // and the added space is column 9, which makes three in all; the text now reaches the cursor,
    // so pastEnd drops to 0.
    const Case cases[] = {
        {"inside the line", 4, "abc XYZdef", 0},
        {"on the line end", 7, "abcdef XYZ", 0},
        {"right of the line end", 9, "abcdef   XYZ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load("abcdef"s + HARD + "next");
        placeCursor(1, c.column);
        ASSERT_TRUE(addBlock(engine, view, cursor, std::string("XYZ")));
        EXPECT_EQ(body(), c.after + HARD + "next");
        EXPECT_EQ(buffer.byteAtCursor(), ' ');
        EXPECT_EQ(cursor.column, c.column);
        EXPECT_EQ(cursor.pastEnd, c.pastEnd);
        expectConsistent("after adding");
    }
}

TEST_F(TextBlockTest, AddingABlockOfLinesReflowsTheLineItJoins) {
    load(letters(60) + " end");
    placeCursor(1, 61);
    ASSERT_TRUE(addBlock(engine, view, cursor, std::string("twenty characters ab"s + HARD)));
    // The 60 letters, a space and "twenty" make 67 characters; " characters" would bring the line
    // to 78, so it wraps there. The block's own HARD then leaves " end" on a line of its own, with
    // its leading blank.
    EXPECT_EQ(body(), letters(60) + " twenty" + SOFT + "characters ab" + HARD + " end");
    EXPECT_EQ(cursor.lineNumber, 1);
    expectConsistent("after adding");
}

TEST_F(TextBlockTest, AddingIsRefusedWhenNothingIsHeldOrTheRecordWouldOverflow) {
    std::string body;
    while (body.size() < 14990 - 2 - 71) body += letters(70) + HARD;
    // The loop stops at 211 lines, 14981 bytes, and 7 letters make up the 14988. Its bound leaves
    // at least one letter for this line, and the 2 taken off is for the marks around the body.
    body += letters(14990 - 2 - static_cast<int>(body.size()));
    load(body);
    ASSERT_EQ(buffer.textLength(), 14990);
    // One ENTER for each of the two refusals below; the last call puts up no message and gets no
    // key.
    backend.pushCode(key::ENTER).pushCode(key::ENTER);
    EXPECT_FALSE(addBlock(engine, view, cursor, std::string{}));
    EXPECT_NE(message().find("THE BLOCK IS EMPTY!"), std::string::npos);
    EXPECT_FALSE(addBlock(engine, view, cursor, std::string(letters(10))));  // 10 + 0 + 1 + 14990
    EXPECT_NE(message().find("WARNING: THE RECORD WILL NOT HOLD THAT MUCH TEXT!"),
              std::string::npos);
    EXPECT_EQ(buffer.textLength(), 14990);
    // 9 + 1 + 14990 is exactly 15000, which still fits, while the 15001 of the call before did
    // not.
    EXPECT_TRUE(addBlock(engine, view, cursor, std::string(letters(9))));
}

TEST_F(TextBlockTest, AWordLongerThanALineIsBrokenAfterItsSeventyFifthCharacter) {
    load("abcdef");
    placeCursor(1, 4);
    ASSERT_TRUE(addBlock(engine, view, cursor, std::string(letters(75, 'A'))));
    // The space added before the block becomes the first SOFT. The second replaces nothing: it is
    // inserted after the 75th letter, since the block and "def" form one word of 78.
    EXPECT_EQ(body(), "abc"s + SOFT + letters(75, 'A').substr(0, 75) + SOFT + "def");
    expectConsistent("after adding");
}

}  // namespace
}  // namespace qn::test
