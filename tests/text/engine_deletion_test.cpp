// Delete and Backspace across line ends and around glyphs.
#include <gtest/gtest.h>

#include "screen/key_event.h"
#include "support/engine_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

class DeletionTest : public EngineFixture {};

// A body before and after one Delete at the end of its first line.
struct JoinCase {
    const char* what;
    std::string before;
    std::string after;
};

TEST_F(DeletionTest, DeleteAtALineEndJoinsOnlyWhatFits) {
    // 35 + 1 + 34 = 70 characters. A line takes 75, so a space and "ab" still fit (73), while a
    // space and "abcdefgh" do not (79).
    const std::string seventy = letters(35) + " " + letters(34);
    const JoinCase cases[] = {
        {"soft end, the next line fits", "hello"s + SOFT + "world" + HARD + "x",
         "hello world"s + HARD + "x"},
        {"soft end, the next word does not fit", seventy + SOFT + "abcdefgh",
         seventy + SOFT + "abcdefgh"},
        {"soft end, only the first words fit", seventy + SOFT + "ab cdefgh ij",
         seventy + " ab" + SOFT + "cdefgh ij"},
        {"hard end with text below", "hello"s + HARD + "world", "hello world"},
        {"hard end that does not fit turns soft", seventy + HARD + "abcdefgh",
         seventy + SOFT + "abcdefgh"},
        {"hard end before an empty line", "hello"s + HARD + HARD + "world",
         "hello"s + HARD + "world"},
        {"soft end before the empty last line", "hello"s + SOFT, "hello"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.before);
        // Delete acts on the line break itself. Where text moves up, a space takes the place of
        // the break; where an empty line follows, the break just goes and no space is left behind.
        keys({key::END, key::DEL});
        EXPECT_EQ(body(), c.after);
        EXPECT_EQ(cursor.lineNumber, 1);
    }
}

TEST_F(DeletionTest, ATrailingSpaceIsNoBreakWhenTheLinesWouldJoinOnlyUpToIt) {
    // After the Delete the second line's text would just fit behind the first; its trailing
    // space would then stand at position 76. The lines stay as they are rather than end at
    // that space and leave an empty line, or a line starting with a space, below.
    const std::string second = letters(33, 'A') + " ";
    for (const char end : {HARD, SOFT}) {
        SCOPED_TRACE(end == HARD ? "hard end" : "soft end");
        load(letters(42) + SOFT + second + end + "next words");
        // Deleting the fifth letter leaves 41, and 41 + 1 + 33 = 75 would fill the line exactly.
        placeCursor(1, 5);
        keys({key::DEL});
        EXPECT_EQ(body(), letters(4) + letters(42).substr(5) + SOFT + second + end + "next words");
        EXPECT_EQ(windowRow(2).substr(0, 35), second + " ");
        EXPECT_EQ(windowRow(3).substr(0, 11), "next words ");
    }
}

TEST_F(DeletionTest, DeleteBeyondALineEndPadsBeforeJoining) {
    load("ab"s + HARD + "cd");
    // End puts the cursor on column 3 and the two moves on column 5. Delete fills columns 3 and 4
    // with spaces and turns the break, now at column 5, into a third one, so "cd" starts at column
    // 6 and the cursor is on real text.
    keys({key::END, key::RIGHT, key::RIGHT, key::DEL});
    EXPECT_EQ(body(), "ab   cd");
    EXPECT_EQ(cursor.column, 5);
    EXPECT_EQ(cursor.pastEnd, 0);
}

TEST_F(DeletionTest, DeleteOnAnEmptyLineRemovesIt) {
    load("ab"s + HARD + HARD + "cdef");
    // The cursor is beyond the end of an empty line. Unlike on a line with text, no padding is
    // added: the line goes, and the column stays 3, now inside "cdef".
    placeCursor(2, 3, 2);
    keys({key::DEL});
    EXPECT_EQ(body(), "ab"s + HARD + "cdef");
    EXPECT_EQ(cursor.column, 3);
    EXPECT_EQ(windowRow(2).substr(0, 5), "cdef ");
}

// Without its "x" the middle line would be empty, so its break goes too. The line below moves up,
// and the row it leaves must be blanked.
TEST_F(DeletionTest, DeletingTheLastCharacterOfASoftEndedLineRemovesTheLine) {
    load("abc"s + SOFT + "x" + SOFT + "def");
    placeCursor(2, 1, 2);
    keys({key::DEL});
    EXPECT_EQ(body(), "abc"s + SOFT + "def");
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(windowRow(2).substr(0, 4), "def ");
    EXPECT_EQ(windowRow(3).substr(0, 4), "    ");
}

TEST_F(DeletionTest, DeleteAtTheEndOfTheTextDoesNothing) {
    load("abc");
    // Tried both at the end and one column beyond it: with no line below to join, the second
    // Delete must not leave padding behind either.
    keys({key::END, key::DEL, key::RIGHT, key::DEL});
    EXPECT_EQ(body(), "abc");
}

TEST_F(DeletionTest, GlyphsResistBackspaceAndDelete) {
    load(
        "a\x01"
        "b"s,
        "5\x03\x04");
    // The glyph is at column 2, so Backspace from column 3 and then Delete on the glyph itself
    // both meet it. A refused Backspace leaves the cursor where it was too.
    placeCursor(1, 3);
    keys({key::BACKSPACE});
    EXPECT_EQ(body(),
              "a\x01"
              "b"s);
    EXPECT_EQ(cursor.column, 3);
    keys({key::LEFT, key::DEL});
    EXPECT_EQ(body(),
              "a\x01"
              "b"s);
    engine.key(cursor, KEY_VALUE_DELETE_GLYPH);  // what link commands do after the entry went
    expectConsistent("after the forced delete");
    EXPECT_EQ(body(), "ab");
}

TEST_F(DeletionTest, BackspaceNeverCrossesTheBodyMark) {
    load("ab", "7\x06");
    // The first Backspace stands right behind the body mark and does nothing. After the move right
    // the second deletes 'a', and the third is at the mark again.
    keys({key::BACKSPACE, key::RIGHT, key::BACKSPACE, key::BACKSPACE});
    // Compares the whole text, since body() would not show whether the entry and the mark
    // survived.
    EXPECT_EQ(text(),
              "7\x06\x08"
              "b"s);
}

TEST_F(DeletionTest, BackspaceInInsertModeJoinsAtALineStart) {
    load("hello"s + HARD + "world");
    placeCursor(2, 1, 2);
    keys({key::BACKSPACE});
    EXPECT_EQ(body(), "hello world");
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.row, 1);
    // The cursor lands on the space that replaced the break, behind the five letters of "hello".
    EXPECT_EQ(cursor.column, 6);
    EXPECT_EQ(windowRow(2).substr(0, 3), "   ");
}

TEST_F(DeletionTest, BackspaceBeyondALineEndOnlyMovesTheScreenCursor) {
    load("ab");
    // End and two moves reach column 5, three beyond the text; Backspace takes one off both counts
    // and adds no padding.
    keys({key::END, key::RIGHT, key::RIGHT, key::BACKSPACE});
    EXPECT_EQ(cursor.column, 4);
    EXPECT_EQ(cursor.pastEnd, 2);
    EXPECT_EQ(body(), "ab");
}

// Overwrite mode keeps the text behind the cursor in place: Backspace turns 'b' into a space
// instead of pulling 'c' left. At a line start it does not join the lines but makes the soft end
// above hard and goes to that end.
TEST_F(DeletionTest, BackspaceInOverwriteModeBlanksOrHardensTheLineEnd) {
    load("abc"s + SOFT + "def");
    cursor.mode = OVERWRITE_MODE;
    placeCursor(1, 3);
    keys({key::BACKSPACE});
    EXPECT_EQ(body(), "a c"s + SOFT + "def");
    EXPECT_EQ(cursor.column, 2);
    placeCursor(2, 1, 2);
    keys({key::BACKSPACE});
    EXPECT_EQ(body(), "a c"s + HARD + "def");
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.column, 4);
    EXPECT_EQ(cursor.pastEnd, 1);
}

TEST_F(DeletionTest, DeletingInsideAWrappedParagraphPullsTheNextWordUp) {
    const std::string first = letters(30) + " " + letters(42, 'A');  // 73 characters
    load(first + SOFT + "xyz abc");
    placeCursor(1, 2);
    // Leaves 72 characters, and 72 + 1 + 3 = 76 is one too many for "xyz".
    keys({key::DEL});
    EXPECT_EQ(body(), first.substr(0, 1) + first.substr(2) + SOFT + "xyz abc");
    // 71 + 1 + 3 = 75 fills the line exactly, and "abc" becomes a line of its own.
    keys({key::DEL});  // now "xyz" fits, "abc" still does not
    EXPECT_EQ(body(), first.substr(0, 1) + first.substr(3) + " xyz" + SOFT + "abc");
    EXPECT_EQ(windowRow(2).substr(0, 4), "abc ");
}

}  // namespace
}  // namespace qn::test
