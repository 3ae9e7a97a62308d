// DELETE LINE and UNDELETE LINE on the edit buffer, checked on the text, the cursor and the window.
#include "text/line_commands.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

// Deleting moves a line's text, closed by "\n", into a string the caller owns, and undeleting
// inserts that string above the cursor's line without using it up. Both work on the view and the
// cursor together, so the tests compare the buffer, the cursor and the painted rows. Deletion
// leaves the held string alone when it has no text to take or the line contains a link. Insertion
// is bounded by a text length of 15000.
class LineCommandsTest : public EngineFixture {};

TEST_F(LineCommandsTest, DeleteLineTakesTheLineAndOneOfItsLineEnds) {
    struct Case {
        const char* what;
        std::string body;
        int line;
        std::string after;
        std::string held;  // "zz\n" stays held when nothing is taken
    };
    // Which line end goes depends on the paragraph: when a soft end precedes the line and a hard
    // one follows, the soft one goes, or "ccc" would be joined to the paragraph of "aaa". The last
    // line has no end of its own, and the one before it stays, so an empty line is left.
    const Case cases[] = {
        {"inside a paragraph", "aaa"s + SOFT + "bbb" + SOFT + "ccc", 2, "aaa"s + SOFT + "ccc",
         "bbb\n"},
        {"the paragraph's last line keeps its hard end", "aaa"s + SOFT + "bbb" + HARD + "ccc", 2,
         "aaa"s + HARD + "ccc", "bbb\n"},
        {"after a hard end", "aaa"s + HARD + "bbb" + SOFT + "ccc", 2, "aaa"s + HARD + "ccc",
         "bbb\n"},
        {"the first line", "aaa"s + HARD + "bbb", 1, "bbb", "aaa\n"},
        {"the last line is emptied but kept", "aaa"s + SOFT + "bbb", 2, "aaa"s + SOFT, "bbb\n"},
        {"an empty line keeps the held one", "aaa"s + HARD + HARD + "ccc", 2, "aaa"s + HARD + "ccc",
         "zz\n"},
        {"a line with a link stays", "aaa"s + HARD + "b\x16" + "b" + HARD + "ccc", 2,
         "aaa"s + HARD + "b\x16" + "b" + HARD + "ccc", "zz\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.body, "5\x06");  // the cross-reference's entry
        placeCursor(c.line, 2, c.line);
        std::string held = "zz\n";
        deleteLine(view, cursor, held);
        EXPECT_EQ(body(), c.after);
        EXPECT_EQ(held, c.held);
        expectConsistent("after the delete");
    }
}

TEST_F(LineCommandsTest, TheCursorGoesToTheStartOfTheLineThatFollowed) {
    load("one"s + HARD + "two" + HARD + "three");
    placeCursor(2, 9, 2);  // right of the line end
    std::string held;
    ASSERT_TRUE(deleteLine(view, cursor, held));
    EXPECT_EQ(buffer.byteAtCursor(), 't');
    // Column 9 was six past the end of "two"; the delete must reset both column and pastEnd, or
    // the cursor would not stand on the t of "three".
    EXPECT_EQ(cursor, (CursorState{1, 2, 0, INSERT_MODE, 2}));
    EXPECT_EQ(windowRow(2).substr(0, 6), "three ");
    EXPECT_EQ(windowRow(3).substr(0, 3), "   ");
}

TEST_F(LineCommandsTest, UndeleteInsertsTheHeldLineAboveAsOftenAsAsked) {
    load("one"s + HARD + "two");
    placeCursor(2, 3, 2);
    const std::string held = "new\n";
    ASSERT_TRUE(undeleteLine(view, cursor, held));
    ASSERT_TRUE(undeleteLine(view, cursor, held));
    // The cursor was inside "two", yet the line goes in before its first letter and does not split
    // it. Each call leaves the cursor at the start of the inserted line, so the second copy goes
    // above the first.
    EXPECT_EQ(body(), "one"s + HARD + "new" + HARD + "new" + HARD + "two");
    EXPECT_EQ(cursor, (CursorState{1, 2, 0, INSERT_MODE, 2}));
    EXPECT_EQ(windowRow(2).substr(0, 4), "new ");
    EXPECT_EQ(windowRow(4).substr(0, 4), "two ");
    EXPECT_EQ(held, "new\n");
}

TEST_F(LineCommandsTest, UndeleteIsRefusedWithNothingHeldOrNoRoom) {
    const std::string full = letters(70) + HARD;
    std::string body;
    while (body.size() + full.size() < 14996 - 2) body += full;
    body += letters(14996 - 2 - static_cast<int>(body.size()));
    load(body);
    // The body of 14994 characters counts as 14996, because the text length includes two bytes
    // outside the body.
    ASSERT_EQ(buffer.textLength(), 14996);
    const std::string empty;
    EXPECT_FALSE(undeleteLine(view, cursor, empty));
    EXPECT_FALSE(undeleteLine(view, cursor, std::string("abcd\n")));  // 5 + 14996 = 15001
    // 4 + 14996 is exactly 15000, so the limit itself is still allowed.
    EXPECT_TRUE(undeleteLine(view, cursor, std::string("abc\n")));
    EXPECT_EQ(buffer.textLength(), 15000);
}

TEST_F(LineCommandsTest, DeletingBelowTheNearLimitRemovesTheIndicator) {
    std::string body;
    while (body.size() < 14950) body += letters(70) + HARD;
    load(body);
    state.statusLineShown = true;
    // The indicator is painted by hand over columns 61 to 79, so the test needs no typing to bring
    // it up.
    console.paint("NEAR SIZE LIMIT    ", 2, 61, 5, 15, RowBase::Screen);
    std::string held;
    // Each full line takes 71 characters with its end, so two deletes shorten the text by 142; the
    // loop stops as soon as the length is below the limit.
    for (int i = 0; i < 2 && buffer.textLength() >= NEAR_CAPACITY; ++i)
        deleteLine(view, cursor, held);
    ASSERT_LT(buffer.textLength(), NEAR_CAPACITY);
    EXPECT_EQ(rowText(2, 61, 79).find("NEAR"), std::string::npos);
}

}  // namespace
}  // namespace qn::test
