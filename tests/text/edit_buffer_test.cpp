/*
 * Loads record texts into an edit buffer, moves, types, deletes and sets marks in it, and compares
 * the bytes that come out. A text normally holds link entries, a body mark and then the body. The
 * fixture's buffer is bound to the record's own text array, so a text is written into the record
 * first and then taken over by the buffer. Later tests lend that array out, for storing or for
 * another record, and then edit link entries found through the ordinals of their glyphs.
 */
#include "text/edit_buffer.h"

#include <gtest/gtest.h>

#include <memory>

#include "store/store_types.h"
#include "text/current_record.h"
#include "text/link_entries.h"
#include "text/record_text.h"

namespace qn {
namespace {

using namespace std::string_literals;

class EditBufferTest : public ::testing::Test {
  protected:
    void load(const std::string& text) {
        record->setText(text);
        buffer.load();
    }
    // Declared before the buffer, whose initializer dereferences it; members are built in
    // declaration order.
    std::unique_ptr<RecordBuffer> record = std::make_unique<RecordBuffer>();
    EditBuffer buffer{record->text};
};

TEST_F(EditBufferTest, ANewRecordHasOnlyItsBodyMark) {
    load("\x08"s);
    EXPECT_EQ(buffer.byteAtCursor(), BODY_MARK);
    EXPECT_TRUE(buffer.atStart());
    buffer.moveRight();
    EXPECT_TRUE(buffer.atEnd());
    EXPECT_TRUE(buffer.atLineEnd());
    EXPECT_EQ(buffer.textLength(), 2);  // the body mark and the END_MARK
    // On the END_MARK both calls must refuse, so the terminator can be neither passed nor deleted.
    EXPECT_FALSE(buffer.moveRight());
    EXPECT_FALSE(buffer.deleteAtCursor());
}

TEST_F(EditBufferTest, LoadPutsTheCursorOnTheBodyMark) {
    load(
        "12\x03\x04"
        "7\x06\x08"
        "abc"s);
    EXPECT_EQ(buffer.byteAtCursor(), BODY_MARK);
    // Two entries come before the mark: four bytes for "12" with its two end bytes and two for "7"
    // with its one, so the mark is at offset 6.
    EXPECT_EQ(buffer.offset(), 6);
    EXPECT_EQ(buffer.text(),
              "12\x03\x04"
              "7\x06\x08"
              "abc"s);
}

TEST_F(EditBufferTest, ATextWithoutBodyMarkLoadsWithoutLooping) {
    load("plain");
    // With no body mark to stop at, the cursor ends up at the start of the text.
    EXPECT_TRUE(buffer.atStart());
    EXPECT_EQ(buffer.text(), "plain");
    // As the editor loads it: an empty link list and the bytes as body.
    loadForEditing(buffer, *record);
    EXPECT_EQ(buffer.text(), "\x08plain"s);
    EXPECT_EQ(buffer.byteAtCursor(), 'p');
}

// A mark names the same byte across edits at the cursor on either side of it.
TEST_F(EditBufferTest, MarksSurviveEditsAtTheCursor) {
    struct Case {
        const char* what;
        int cursorAt;  // text offset of the cursor when the edit is made
        int inserts;
        int deletes;
    };
    const Case cases[] = {
        {"three typed to the right of the mark", 7, 3, 0},
        {"three typed to the left of the mark", 2, 3, 0},
        {"two deleted to the left", 1, 0, 2},
        {"two deleted to the right", 6, 0, 2},
        {"typed on the mark itself", 4, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(
            "\x08"
            "abcdefghij"s);
        // The body mark is at offset 0 here, so four positions on from it is 'd'.
        buffer.seek(buffer.cursor() + 4);  // onto 'd'
        ASSERT_EQ(buffer.byteAtCursor(), 'd');
        buffer.mark(Mark::MatchStart);
        // Goes from offset 4 to cursorAt by a relative step: for 7 it is 4 - 7 = -3, so the cursor
        // moves three to the right; for 1 it moves three to the left.
        buffer.seek(buffer.cursor() - (4 - c.cursorAt));
        for (int i = 0; i < c.inserts; ++i) ASSERT_TRUE(buffer.insert('X'));
        for (int i = 0; i < c.deletes; ++i) ASSERT_TRUE(buffer.deleteAtCursor());
        buffer.seek(Mark::MatchStart);
        EXPECT_EQ(buffer.byteAtCursor(), 'd');
    }
}

TEST_F(EditBufferTest, AMarkOnADeletedByteNamesTheNextOne) {
    load(
        "\x08"
        "abc"s);
    buffer.moveRight();
    buffer.moveRight();  // on 'b'
    buffer.mark(Mark::SavedCursor);
    buffer.deleteAtCursor();
    // Steps off the place of the deletion, so that the seek has to find the mark again instead of
    // already standing there.
    buffer.moveRight();
    buffer.seek(Mark::SavedCursor);
    EXPECT_EQ(buffer.byteAtCursor(), 'c');
}

TEST_F(EditBufferTest, MovesUntilStopAtTheBytesOrTheEnds) {
    load(
        "1\x06\x08"
        "ab\ncd"s);
    buffer.moveRightUntil({HARD_BREAK, END_MARK});
    EXPECT_EQ(buffer.byteAtCursor(), HARD_BREAK);
    buffer.moveRightUntil({HARD_BREAK, END_MARK});  // already there
    EXPECT_EQ(buffer.byteAtCursor(), HARD_BREAK);
    // The byte does not occur, so the move runs past the body mark and the entry to the start of
    // the text.
    buffer.moveLeftUntil({'z'});
    EXPECT_TRUE(buffer.atStart());
}

TEST_F(EditBufferTest, InsertsStopAtTheLimitOfTheRecordBuffer) {
    load("\x08"s);
    buffer.moveRight();
    int inserted = 0;
    while (buffer.insert('x')) ++inserted;
    EXPECT_EQ(buffer.textLength(), EDIT_TEXT_LIMIT);
    // The body mark and the END_MARK already count as 2 in textLength(), which leaves
    // EDIT_TEXT_LIMIT - 2 bytes to type.
    EXPECT_EQ(inserted, EDIT_TEXT_LIMIT - 2);
    EXPECT_EQ(buffer.room(), 0);
}

TEST_F(EditBufferTest, StoringLeavesTheWholeTextInTheRecordBufferAndComesBack) {
    load(
        "5\x03\x04\x08"
        "hello\nworld"s);
    // Seven moves from the body mark at offset 3 reach offset 10, the 'w', so text lies on both
    // sides of the cursor when the whole is asked for.
    for (int i = 0; i < 7; ++i) buffer.moveRight();
    const int cursorBefore = buffer.cursor();
    std::string seen;
    buffer.withTextInLeftArray([&] { seen = std::string(record->textView()); });
    EXPECT_EQ(seen,
              "5\x03\x04\x08"
              "hello\nworld"s);
    EXPECT_EQ(buffer.cursor(), cursorBefore);
    EXPECT_EQ(buffer.text(), seen);
    EXPECT_TRUE(buffer.moveRight());  // the END_MARK is back where it belongs
    // A callback that throws, as a failed write would, passes its exception on, and the buffer
    // must still get its text back.
    EXPECT_THROW(buffer.withTextInLeftArray([]() -> int { throw std::runtime_error("disk"); }),
                 std::runtime_error);
    EXPECT_EQ(buffer.text(), seen);
}

TEST_F(EditBufferTest, ALoanFreesTheRecordBufferAndGivesItBack) {
    load(
        "\x08"
        "current"s);
    record->number = RecordNumber(4);
    record->parent = RecordNumber(1);
    buffer.moveRight();
    buffer.moveRight();
    {
        // While the loan lives, the record may be overwritten freely; its end restores the number,
        // the parent, the text and the cursor, which stood on 'u' after two moves.
        RecordBufferLoan loan(buffer, *record);
        record->setText("another record's text");
        record->number = RecordNumber(9);
    }
    EXPECT_EQ(record->number, RecordNumber(4));
    EXPECT_EQ(record->parent, RecordNumber(1));
    EXPECT_EQ(buffer.text(),
              "\x08"
              "current"s);
    EXPECT_EQ(buffer.byteAtCursor(), 'u');
}

// Children count upward from 1 and the entries ending in \x06 count downward from -1, each in the
// order of their glyphs in the body. Here "9" is -1 and the program "ls" is -2.
TEST_F(EditBufferTest, LinkEntriesAreFoundFromTheirGlyphs) {
    load(
        "3\x03\x04"
        "15\x03\x04"
        "9\x06"
        "\x09"
        "ls\x06"
        "\x08"
        "\x01\x01\x16\x10"s);
    buffer.moveRight();  // first child glyph
    EXPECT_EQ(linkOrdinal(buffer), 1);
    buffer.moveRight();
    EXPECT_EQ(linkOrdinal(buffer), 2);
    // Finding an entry moves the cursor into the link list, so the mark keeps the way back to the
    // glyph.
    buffer.mark(Mark::SavedCursor);
    LinkEntryPlace place = findLinkEntry(buffer, 2);
    EXPECT_TRUE(place.found);
    EXPECT_EQ(buffer.offset(), 3);  // the first digit of "15"
    buffer.seek(Mark::SavedCursor);
    buffer.moveRight();
    buffer.moveRight();  // the program glyph
    EXPECT_EQ(linkOrdinal(buffer), -2);
    buffer.mark(Mark::SavedCursor);
    place = findLinkEntry(buffer, -2);
    EXPECT_TRUE(place.found && place.program);
    EXPECT_EQ(programCommandAt(buffer), "ls");
    // The new command is six bytes longer than "ls" and lies before the marked glyph, so the mark
    // must move along with the text.
    ASSERT_TRUE(replaceProgramCommand(buffer, "make all"));
    buffer.seek(Mark::SavedCursor);
    EXPECT_EQ(buffer.byteAtCursor(), PROGRAM_GLYPH);
    EXPECT_EQ(buffer.text(),
              "3\x03\x04"
              "15\x03\x04"
              "9\x06"
              "\x09"
              "make all\x06"
              "\x08"
              "\x01\x01\x16\x10"s);
}

TEST_F(EditBufferTest, NewEntriesGoWhereTheirOrdinalSays) {
    load(
        "3\x03\x04"
        "9\x06\x08"
        "x"s);
    // A failed search still matters: it leaves the cursor where an entry with that ordinal
    // belongs, and the insertion that follows relies on it.
    EXPECT_FALSE(findLinkEntry(buffer, 2).found);  // a second child goes after the first
    ASSERT_TRUE(insertChildEntry(buffer, RecordNumber(20)));
    findLinkEntry(buffer, 1);
    ASSERT_TRUE(insertChildEntry(buffer, RecordNumber(7)));  // a new first child goes before
    // Only "9" counts on the negative side, so -2 is missing and its place is the end of the list,
    // right before the body mark.
    EXPECT_FALSE(findLinkEntry(buffer, -2).found);
    EXPECT_EQ(buffer.byteAtCursor(), BODY_MARK);
    ASSERT_TRUE(insertProgramEntry(buffer));
    // Removes "9", which leaves the children 7, 3 and 20 and the new program entry with its empty
    // command.
    findLinkEntry(buffer, -1);
    toEntryStart(buffer);
    removeEntry(buffer);
    EXPECT_EQ(buffer.text(),
              "7\x03\x04"
              "3\x03\x04"
              "20\x03\x04"
              "\x09\x06"
              "\x08x"s);
}

}  // namespace
}  // namespace qn
