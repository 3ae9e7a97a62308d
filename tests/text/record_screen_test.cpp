// Entering records from a real document, the half-screen glimpse, and storing back.
#include "text/record_screen.h"

#include <gtest/gtest.h>

#include "screen/key_event.h"
#include "support/screen_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

class RecordScreenTest : public ScreenFixture {
  protected:
    // Body text occupies screen columns 3 to 78, so a window row is 76 characters wide. The offset
    // is asked for at each call because it changes with the screen mode.
    std::string windowRow(int row) const {
        return console.grid().rowText(row + console.windowOffset(), 3, 78);
    }
};

TEST_F(RecordScreenTest, EnteringByALinkPutsTheCursorOnItsGlyph) {
    const std::uint32_t a = addChild(1);
    const std::uint32_t b = addChild(1);
    const std::string list = std::to_string(a) + "\x03\x04" + std::to_string(b) +
                             "\x03\x04"
                             "7\x06";
    setText(1, list, "top\nfirst \x01 here\nsecond \x01 and \x16 there\nend"s);
    struct Case {
        int ordinal;
        int line;
        int column;
        std::uint8_t under;
    };
    // The ordinal picks the glyph: 0 means the start of the body, 2 the second child glyph, and -1
    // the first cross-reference glyph.
    const Case cases[] = {
        {0, 1, 1, 't'},          {1, 2, 7, CHILD_GLYPH}, {2, 3, 8, CHILD_GLYPH},
        {-1, 3, 14, XREF_GLYPH}, {3, 4, 4, END_MARK},  // a third child glyph is not there: the end
                                                       // of the body
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ordinal);
        TestPath path({{1, static_cast<std::int16_t>(c.ordinal)}});
        ASSERT_TRUE(screen.enterRecord(path, cursor));
        EXPECT_EQ(cursor.lineNumber, c.line);
        EXPECT_EQ(cursor.column, c.column);
        EXPECT_EQ(cursor.row, 1);
        // On the end mark the cursor is one position past the last character, which pastEnd counts
        // as 1.
        EXPECT_EQ(cursor.pastEnd, c.under == END_MARK ? 1 : 0);
        EXPECT_EQ(buffer.byteAtCursor(), c.under);
        EXPECT_EQ(state.pathLength, 0);
        EXPECT_EQ(state.level, 0);
    }
    EXPECT_EQ(windowRow(1).substr(0, 4), "end ");  // the cursor's line is at the top
}

TEST_F(RecordScreenTest, EnteringByLineOrBodyOffsetFallsBackToTheLink) {
    setText(1, "", "one\ntwo\nthree");
    TestPath path({{1, 0}});
    ASSERT_TRUE(screen.enterRecord(path, cursor, Placement::ByLine, 3));
    EXPECT_EQ(cursor.lineNumber, 3);
    EXPECT_EQ(windowRow(1).substr(0, 6), "three ");
    // Body offsets count from 1 and include line ends: "one" and its break take 1 to 4, so 7 is
    // the last letter of "two".
    ASSERT_TRUE(screen.enterRecord(path, cursor, Placement::ByBodyOffset, 7));
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.column, 3);
    EXPECT_EQ(buffer.byteAtCursor(), 'o');
    ASSERT_TRUE(screen.enterRecord(path, cursor, Placement::ByLine, 9));
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.column, 1);
    // Offset 10 is the second letter of "three", whose first letter is offset 9.
    TestPath picked({{-1, 10}});  // a negated number is placed by body offset
    ASSERT_TRUE(screen.enterRecord(picked, cursor));
    EXPECT_EQ(cursor.lineNumber, 3);
    EXPECT_EQ(cursor.column, 2);
    // Such a step's second value is an offset, not a link: a missing line falls back to the start.
    ASSERT_TRUE(screen.enterRecord(picked, cursor, Placement::ByLine, 9));
    EXPECT_EQ(cursor.lineNumber, 1);
    EXPECT_EQ(cursor.column, 1);
}

TEST_F(RecordScreenTest, APendingReturnPositionWinsAndIsConsumed) {
    setText(1, "", "one\ntwo\nthree");
    state.returnPosition = {3, -4};
    TestPath path({{1, 0}});
    ASSERT_TRUE(screen.enterRecord(path, cursor));
    EXPECT_EQ(cursor.lineNumber, 3);
    EXPECT_EQ(cursor.column, 4);
    EXPECT_FALSE(state.returnPosition.pending());
    // The same path now leads to the start of the body, since the first entry used up the stored
    // position.
    ASSERT_TRUE(screen.enterRecord(path, cursor));
    EXPECT_EQ(cursor.lineNumber, 1);
}

// Record 99 cannot be read, so one step is dropped from the path and its parent is entered
// instead. The message depends on the sign of the link ordinal in the parent's step: positive for
// a child glyph, negative for a cross-reference.
TEST_F(RecordScreenTest, AnUnreadableRecordIsToldOfAndThePathShortened) {
    const std::uint32_t child = addChild(1);
    struct Case {
        std::int16_t linkOrdinal;
        const char* message;
    };
    const Case cases[] = {{1, "COULD NOT FIND RECORD SHOULD DELETE SMILE-FACE!"},
                          {-1, "X-REF'S RECORD NO LONGER EXISTS SHOULD DELETE X-REF."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestPath path({{1, 1}, {static_cast<std::int32_t>(child), c.linkOrdinal}, {99, 0}});
        // A stale level of 5 shows that the 1 expected below is set by the call and not left over.
        state.level = 5;
        backend.pushCode(key::ENTER);
        ASSERT_TRUE(screen.enterRecord(path, cursor));
        // The message waits for a key, and the queued ENTER dismisses it.
        EXPECT_EQ(backend.keysLeft(), 0u);
        EXPECT_NE(backend.lastGrid().rowText(2).find(c.message), std::string::npos);
        EXPECT_EQ(path.level(), 1);
        EXPECT_EQ(state.pathLength, 1);
        EXPECT_EQ(state.level, 1);
        // The record buffer must match the shortened path, or later edits would be made to a
        // record the path does not name.
        EXPECT_EQ(record->number, RecordNumber(child));
    }
}

// The parent's text starts with an empty line and has its link on the second, so the two glimpse
// rows can be told apart. Screen row 6 shows the first line, row 7 the line with the link, and the
// child's own text begins in row 9.
TEST_F(RecordScreenTest, TheHalfScreenGlimpseShowsTheFirstLineAndTheLinkLine) {
    const std::uint32_t child = addChild(1);
    setText(1, std::to_string(child) + "\x03\x04", "\nsee \x01 here");
    setText(child, "", "child body");
    state.screenMode = HALF_SCREEN;
    // The mode is set in the view state and on the console alike, so that both agree before the
    // record is entered.
    applyScreenMode(console, HALF_SCREEN);
    TestPath path({{1, 1}, {static_cast<std::int32_t>(child), 0}});
    ASSERT_TRUE(screen.enterRecord(path, cursor));
    const int red = console.pick(4, 7);
    EXPECT_EQ(console.grid().rowText(6, 2, 79), std::string(78, ' '));  // the empty first line
    // The upper four bits of an attribute hold the background, so an empty row can still be
    // checked by its colour.
    EXPECT_EQ(console.grid().at(6, 3).attr >> 4, red);
    EXPECT_EQ(console.grid().rowText(7, 3, 13), "see \x01 here ");
    EXPECT_EQ(console.grid().at(4, 3).attr >> 4, console.pick(3, 0));  // no grandparent
    EXPECT_EQ(console.grid().rowText(9, 3, 13), "child body ");
    EXPECT_EQ(windowRow(1).substr(0, 11), "child body ");
}

TEST_F(RecordScreenTest, TheGlimpseAtTheRootIsCyanWithABorderLineWithoutColours) {
    console.setDisplayMode(MODE_BLACK_WHITE);
    // Level 0 has no parent whose lines could be shown, so the path and the current record are
    // left empty.
    drawPathGlimpse(console, store, 0, {}, {});
    EXPECT_EQ(console.grid().rowText(8, 2, 79), std::string(78, static_cast<char>(0xB0)));
    EXPECT_EQ(console.grid().rowText(5, 2, 79), std::string(78, ' '));
}

TEST_F(RecordScreenTest, StoringAndReloadingKeepsTheTextByteForByte) {
    const std::uint32_t child = addChild(1);
    TestPath path({{1, 0}});
    ASSERT_TRUE(screen.enterRecord(path, cursor));
    backend.pushText("Hello, notes");
    backend.pushCode(key::ENTER);
    // A hundred letters without a space do not fit on one line, so the stored text must also keep
    // the break made by wrapping.
    backend.pushText(std::string(100, 'w'));
    // Extended keys go to the engine by scan code and the others as characters.
    while (backend.keysLeft() > 0) {
        const KeyEvent k = console.readKey();
        k.extended() ? engine.key(cursor, k.scan()) : engine.character(cursor, k.ch);
    }
    const std::string edited = buffer.text();
    // Storing must not disturb the editing session, so the raw buffer position is compared as well
    // as the text.
    const int cursorBefore = buffer.cursor();
    ASSERT_EQ(screen.storeRecord(), 0);
    EXPECT_EQ(buffer.text(), edited);
    EXPECT_EQ(buffer.cursor(), cursorBefore);
    EXPECT_EQ(storedText(1), edited);
    expectSound();
    ASSERT_TRUE(screen.enterRecord(path, cursor));
    EXPECT_EQ(buffer.text(), edited);
    // The link list was not touched by typing: the child's digits are still followed by the two
    // entry bytes and the body mark, which makes three bytes after the number.
    EXPECT_EQ(edited.substr(0, std::to_string(child).size() + 3),
              std::to_string(child) + "\x03\x04\x08");
}

TEST_F(RecordScreenTest, RestoringTheScreenPutsTheCursorsLineBackInItsRow) {
    std::string body;
    // Thirty lines are more than the window holds, so the row given to the restore decides which
    // lines are visible.
    for (int i = 1; i <= 30; ++i) body += "line " + std::to_string(i) + "\n";
    setText(1, "", body);
    TestPath path({{1, 0}});
    ASSERT_TRUE(screen.enterRecord(path, cursor, Placement::ByLine, 12));
    // Clearing first ensures that what is found below was painted by the restore.
    console.clearScreen();
    screen.restoreEditorScreen(path, cursor, 5, false);
    EXPECT_EQ(cursor.row, 5);
    EXPECT_EQ(windowRow(5).substr(0, 8), "line 12 ");
    EXPECT_EQ(windowRow(1).substr(0, 7), "line 8 ");
    EXPECT_EQ(console.grid().rowText(1, 51, 60), "Level:ROOT");
    console.clearScreen();
    screen.restoreEditorScreen(path, cursor, 5, true);  // as a full-screen view hands back
    EXPECT_EQ(windowRow(5).substr(0, 8), "line 12 ");
    screen.toggleScreenMode(path, cursor);
    EXPECT_EQ(console.windowRows(), 17);
    // The row is read from the cursor again because the smaller window may have moved it.
    EXPECT_EQ(windowRow(cursor.row).substr(0, 8), "line 12 ");
}

}  // namespace
}  // namespace qn::test
