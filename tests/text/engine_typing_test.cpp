// Typing, word wrap, Enter and Tab, driven by keys through the scripted console.
#include <gtest/gtest.h>

#include "screen/key_event.h"
#include "support/engine_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

// The tests load a text, place the cursor, send keys or typed characters, and compare the stored
// body and the cursor, often with the painted rows as well, so a change that reaches the text but
// not the window shows up. In the expected texts SOFT is the line end that a wrap or reflow may
// move or turn into a space, while HARD ends a paragraph and stops the reflow. A line holds at
// most 75 characters, and the cursor just behind the 75th stands at LINE_WIDTH. Typing starts in
// insert mode; a test of overwriting switches by the INS key or sets cursor.mode itself.
class TypingTest : public EngineFixture {};

TEST_F(TypingTest, TypingBeyondALineEndFillsTheGapWithSpaces) {
    load("abc\nnext");
    keys({key::END, key::RIGHT, key::RIGHT});
    EXPECT_EQ(cursor.column, 6);
    // pastEnd counts from 1 at the column right behind the last character: after "abc", column 4
    // gives 1 and column 6 gives 3. Once the x fills column 6 the cursor is directly behind the
    // text again, so the count drops to 1.
    EXPECT_EQ(cursor.pastEnd, 3);
    type("x");
    EXPECT_EQ(body(), "abc  x\nnext");
    EXPECT_EQ(windowRow(1).substr(0, 7), "abc  x ");
    EXPECT_EQ(cursor.column, 7);
    EXPECT_EQ(cursor.pastEnd, 1);
}

TEST_F(TypingTest, TypingAtTheRightEdgeCarriesTheLastWordAndJoinsTheShortLineBelow) {
    const std::string first = letters(59) + " " + letters(15, 'A');  // last space at 60
    load(first + SOFT + "short" + HARD + "next");
    keys({key::END});
    ASSERT_EQ(cursor.column, LINE_WIDTH);
    type("z");
    // The z would be the 76th character, so the space at 60 becomes the soft end and the word of
    // 16 letters moves down, with the cursor behind it at 17. The old soft end turns into the
    // space before "short"; the hard end after it keeps "next" out of the reflow.
    EXPECT_EQ(body(), letters(59) + SOFT + letters(15, 'A') + "z short" + HARD + "next");
    EXPECT_EQ(windowRow(2).substr(0, 22), letters(15, 'A') + "z short");
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.row, 2);
    EXPECT_EQ(cursor.column, 17);
}

TEST_F(TypingTest, TypingIntoAFullLineWrapsAtItsLastSpace) {
    const std::string line = letters(59) + " " + letters(15, 'A');
    load(line);
    placeCursor(1, 70);
    type("z");
    // The last word starts at column 61, so a z typed at column 70 has nine of its letters before
    // it and six behind. The cursor must follow the z and not the end of the word: ten characters
    // precede it on the new line.
    EXPECT_EQ(body(), letters(59) + SOFT + letters(9, 'A') + "z" + letters(6, 'J'));
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.column, 11);  // still just after the z
}

TEST_F(TypingTest, ATrailingSpaceOfAFullLineIsNotWhereItBreaks) {
    // The space at position 75 is pushed to 76 by the typed X; the line breaks at the space
    // before, and no empty line or line starting with a space appears below.
    struct Case {
        const char* what;
        std::string lineEnd;
        std::string after;
    };
    const std::string first = letters(9) + "X" + letters(40).substr(9);
    const std::string second = letters(33, 'A');
    // A hard end stays where it is, with the trailing space before it. A soft end becomes a space
    // when the lines join, and beside the trailing space that makes two.
    const Case cases[] = {
        {"hard line end", std::string(1, HARD), second + " " + HARD + "next words"},
        {"soft line end", std::string(1, SOFT), second + "  next words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(letters(40) + " " + second + " " + c.lineEnd + "next words");
        placeCursor(1, 10);
        type("X");
        EXPECT_EQ(body(), first + SOFT + c.after);
        EXPECT_EQ(windowRow(1).substr(0, 42), first + " ");
        EXPECT_EQ(windowRow(2).substr(0, 34), second + " ");
        EXPECT_EQ(cursor.lineNumber, 1);
        EXPECT_EQ(cursor.column, 11);
    }
}

TEST_F(TypingTest, AFullLineWithoutSpaceBreaksAfterItsFifthCharacter) {
    const std::string line = letters(75);
    load(line);
    placeCursor(1, 10);
    type("X");
    // Four characters of the old line stand between the break and the X, so the cursor lands at 4
    // + 1 + 1 = 6 on the second line.
    EXPECT_EQ(body(), line.substr(0, 5) + SOFT + line.substr(5, 4) + "X" + line.substr(9));
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.row, 2);
    EXPECT_EQ(cursor.column, 6);
    EXPECT_EQ(windowRow(1).substr(0, 6), line.substr(0, 5) + " ");
}

TEST_F(TypingTest, AWrapAtTheBottomRowScrollsTheWindowUp) {
    std::string text;
    for (int i = 1; i < 23; ++i) text += "line " + std::to_string(i) + HARD;
    text += letters(40) + " " + letters(34);
    load(text);
    placeCursor(23, LINE_WIDTH, 23);
    type("yz");
    EXPECT_EQ(cursor.row, 23);
    EXPECT_EQ(cursor.lineNumber, 24);
    EXPECT_EQ(windowRow(1).substr(0, 7), "line 2 ");
    EXPECT_EQ(windowRow(23).substr(0, 37), letters(34) + "yz ");
}

TEST_F(TypingTest, EnterAtTheEndOfAWrappedLineLeavesAnEmptyLine) {
    load("hello"s + SOFT + "world");
    keys({key::END, key::ENTER});
    // Two hard ends are needed: a single one in place of the soft end would put the cursor in
    // front of "world" and not on an empty line.
    EXPECT_EQ(body(), "hello"s + HARD + HARD + "world");
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.row, 2);
    EXPECT_EQ(cursor.column, 1);
    EXPECT_EQ(windowRow(3).substr(0, 6), "world ");
}

TEST_F(TypingTest, EnterInsideALineSplitsItAndReflowsTheRest) {
    load("one two"s + SOFT + "three" + HARD + "four");
    placeCursor(1, 5);
    keys({key::ENTER});
    // The space before the cursor stays at the end of the first line. The rest, "two", takes in
    // "three" from the same paragraph, and the reflow stops at the hard end before "four".
    EXPECT_EQ(body(), "one "s + HARD + "two three" + HARD + "four");
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.column, 1);
}

TEST_F(TypingTest, EnterInOverwriteModeMovesOnOrAddsALastLine) {
    load("ab"s + HARD + "cd");
    keys({key::INS, key::ENTER});
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(body(), "ab"s + HARD + "cd");
    // The cursor is now on the last line, where there is no next line to move to, so here Enter
    // does add a hard end even in overwrite mode.
    keys({key::ENTER});
    EXPECT_EQ(body(), "ab"s + HARD + "cd" + HARD);
    EXPECT_EQ(cursor.lineNumber, 3);
    EXPECT_EQ(cursor.pastEnd, 1);
}

TEST_F(TypingTest, TabFromSeventyThreeGoesToFiveOfTheSameLine) {
    const std::string line = letters(30) + " " + letters(44);
    load(line);
    // Column 73 is on a character of a line with 75, so inserting spaces would force a wrap. Tab
    // goes back to column 5 instead and leaves the text alone.
    placeCursor(1, 73);
    keys({key::TAB});
    EXPECT_EQ(body(), line);
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.column, 5);
}

TEST_F(TypingTest, TabInsertsSpacesOnACharacterAndOnlyMovesElsewhere) {
    struct Case {
        const char* what;
        bool overwrite;
        int column;
        std::string after;
        int column_after;
        int pastEnd;
    };
    // The stops reached are 5 from column 3 and 10 from column 8. In the second case the text ends
    // at column 6, so column 7 counts as 1 past the end and column 10 as 4; no padding is stored
    // until something is typed.
    const Case cases[] = {
        {"insert on a character", false, 3, "ab  cdef", 5, 0},
        {"insert beyond the end", false, 8, "abcdef", 10, 4},
        {"overwrite only moves", true, 3, "abcdef", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load("abcdef");
        if (c.overwrite) keys({key::INS});
        placeCursor(1, c.column);
        keys({key::TAB});
        EXPECT_EQ(body(), c.after);
        EXPECT_EQ(cursor.column, c.column_after);
        EXPECT_EQ(cursor.pastEnd, c.pastEnd);
        // INS toggles, so a second press undoes the one before the Tab.
        if (c.overwrite) keys({key::INS});
    }
}

TEST_F(TypingTest, OverwriteModeReplacesButNeverAGlyph) {
    struct Case {
        const char* what;
        std::string bodyBefore;
        int column;
        std::string typed;
        std::string bodyAfter;
        int columnAfter;
    };
    // A glyph stands for a link entry, so typing over it would leave the entry without its place
    // in the text; the key is dropped and the cursor does not move. Padding fills the columns
    // between the end and the cursor: "abc" with d at column 6 gets spaces at 4 and 5.
    const Case cases[] = {
        {"characters are replaced", "abc", 1, "xy", "xyc", 3},
        {"a glyph is not typed over",
         "a\x01"
         "b",
         2, "x",
         "a\x01"
         "b",
         2},
        {"at the line end it adds", "abc", 4, "de", "abcde", 6},
        {"beyond the line end it pads", "abc", 6, "d", "abc  d", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.bodyBefore, "5\x03\x04");
        cursor.mode = OVERWRITE_MODE;
        placeCursor(1, c.column);
        type(c.typed);
        EXPECT_EQ(body(), c.bodyAfter);
        EXPECT_EQ(cursor.column, c.columnAfter);
    }
}

TEST_F(TypingTest, OverwriteAtTheRightEdgeTypesOnOverTheParagraphsNextLine) {
    const std::string first = letters(59) + " " + letters(15, 'A');
    load(first + SOFT + "0123456789abcdefghij");
    cursor.mode = OVERWRITE_MODE;
    placeCursor(1, LINE_WIDTH);
    type("z");
    // The carried word with its z is 16 characters long and replaces as many on the next line, 0
    // to 9 and a to f, which leaves "ghij".
    EXPECT_EQ(body(), letters(59) + SOFT + letters(15, 'A') + "z" + "ghij");
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.column, 17);
    EXPECT_EQ(windowRow(2).substr(0, 21), letters(15, 'A') + "zghij ");
}

// The paragraph ends at the full line: the carried word gets a new line of its own, and the
// next paragraph keeps its hard break and every character, on the screen too.
TEST_F(TypingTest, OverwriteAtTheRightEdgeNeverTypesOverTheNextParagraph) {
    const std::string a60(60, 'a'), b14(14, 'b');
    load(a60 + " " + b14 + HARD + "cccc dddd eeee ffff gggg");
    cursor.mode = OVERWRITE_MODE;
    placeCursor(1, LINE_WIDTH);
    type("Z");
    EXPECT_EQ(body(), a60 + SOFT + b14 + "Z" + HARD + "cccc dddd eeee ffff gggg");
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.column, 16);
    EXPECT_EQ(windowRow(1).substr(0, 61), a60 + " ");
    EXPECT_EQ(windowRow(2).substr(0, 16), b14 + "Z ");
    EXPECT_EQ(windowRow(3).substr(0, 25), "cccc dddd eeee ffff gggg ");
    // The cursor is now at the end of its own line, before the hard break, so further typing must
    // add characters there and not run on into "cccc".
    type("yy");
    EXPECT_EQ(body(), a60 + SOFT + b14 + "Zyy" + HARD + "cccc dddd eeee ffff gggg");
    expectConsistent("after typing on");
}

// Typing on past position 76 in overwrite mode: the word moves down over the next line. Every
// line stays within 75 characters and no glyph passes another (each keeps its link).
TEST_F(TypingTest, OverwritePastTheRightEdgeKeepsLinesAndGlyphOrder) {
    const std::string first = letters(59) + " " + letters(15, 'A');  // last space at 60
    const std::string word = letters(15, 'A');
    struct Case {
        const char* what;
        std::string before;
        std::string typed;
        std::string after;
        int line;
        int column;
    };
    // A line of 75 letters without a space breaks after the fourth here, so 71 letters and the z
    // move down and the cursor ends at 73. In the last case "ab" and the carried glyph go in
    // before the glyph below, which can't be replaced; c and z then replace x and y, and the old z
    // remains.
    const Case cases[] = {
        {"a typed space is the break itself", first + SOFT + "next", " ",
         letters(59) + " " + word + SOFT + "next", 2, 1},
        {"a typed space before a hard break opens a line before it", first + HARD + "next", " ",
         letters(59) + " " + word + SOFT + HARD + "next", 2, 1},
        {"at the end of the text the word starts the last line", first, "z",
         letters(59) + SOFT + word + "z", 2, 17},
        {"before an empty line the word gets a line of its own, the empty line stays",
         first + HARD + HARD + "para", "z", letters(59) + SOFT + word + "z" + HARD + HARD + "para",
         2, 17},
        {"glyphs that fill the next line send the word on down",
         letters(75) + SOFT + "\x01\x01\x01\x01x", "z",
         letters(4) + SOFT + "\x01\x01\x01\x01" + SOFT + letters(75).substr(4) + "z", 3, 73},
        {"glyphs after a hard break stay on their line", letters(75) + HARD + "\x01\x01\x01\x01x",
         "z", letters(4) + SOFT + letters(75).substr(4) + "z" + HARD + "\x01\x01\x01\x01x", 2, 73},
        {"a carried glyph stays before the next line's glyph",
         letters(70) + " ab\x01" + "c" + SOFT + "\x01xyz" + HARD + "tail", "z",
         letters(70) + SOFT + "ab\x01\x01" + "czz" + HARD + "tail", 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.before,
             "1\x03\x04"
             "2\x03\x04"
             "3\x03\x04"
             "4\x03\x04"
             "5\x03\x04");
        cursor.mode = OVERWRITE_MODE;
        placeCursor(1, LINE_WIDTH);
        type(c.typed);
        EXPECT_EQ(body(), c.after);
        EXPECT_EQ(cursor.lineNumber, c.line);
        EXPECT_EQ(cursor.column, c.column);
    }
}

TEST_F(TypingTest, OnlyPrintableCharactersAreTyped) {
    load("ab");
    // These go straight to the engine, past the key script, so the engine's own filter decides.
    for (std::uint8_t c : {0x01, 0x07, 0x0C, 0x7F, 0xFF}) engine.character(cursor, c);
    EXPECT_EQ(body(), "ab");
    // The code page's letters and signs above 0x7F are text.
    for (std::uint8_t c : {0x80, 0x82, 0xE1, 0xFE}) engine.character(cursor, c);
    // The refused characters did not move the cursor from the start of the text, so the accepted
    // ones stand in order before "ab".
    EXPECT_EQ(body(),
              "\x80\x82\xe1\xfe"
              "ab");
    expectConsistent("after control characters");
}

}  // namespace
}  // namespace qn::test
