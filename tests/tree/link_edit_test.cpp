/*
 * Tests how links enter and leave a record text, and how ordinals remembered elsewhere follow such
 * a change. A text is a link list, a \x08 mark and a body whose glyphs pair with the entries by
 * count: children have ordinals from 1 up, cross-references and programs share those from -1 down.
 * The entry functions work on an edit buffer and leave the body alone, while insert_link and
 * remove_link change entry and glyph together in a string. A LinkChange then carries the change to
 * path steps and to the picked link.
 */
#include "tree/link_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qn {
namespace {

using namespace std::string_literals;

// Children 3 and 15, a cross-reference to 9, a program entry "ls".
const std::string LIST =
    "3\x03\x04"
    "15\x03\x04"
    "9\x06"
    "\x09ls\x06"s;
// The four pieces joined in this order are LIST, so an expected list can be written as the pieces
// with one added or left out.
const std::string CHILD_3 = "3\x03\x04"s;
const std::string CHILD_15 = "15\x03\x04"s;
const std::string XREF_9 = "9\x06"s;
const std::string PROGRAM_LS = "\x09ls\x06"s;
// In order the glyphs have the ordinals 1, -1, 2 and -2. Counting bytes from 0, "b" is at 3 and
// "c" at 6, the offsets the tests use to place the cursor.
const std::string BODY = "a\x01 b\x16 c\x01 d\x10"s;

// A text in an edit buffer with the cursor on one body byte.
class Edited {
  public:
    // The buffer is built over `left_`, so `left_` has to be declared first. The text is copied in
    // before `load` reads it and must fit in EDIT_RIGHT_SIZE bytes. After `load` the cursor is on
    // the mark, and one step right is body offset 0.
    Edited(const std::string& text, int bodyOffset)
        : left_(EDIT_RIGHT_SIZE, 0), buffer(std::make_unique<EditBuffer>(left_)) {
        std::copy(text.begin(), text.end(), left_.begin());
        buffer->load();
        buffer->moveRight();  // off the BODY_MARK
        for (int i = 0; i < bodyOffset; ++i) buffer->moveRight();
    }
    std::vector<std::uint8_t> left_;
    std::unique_ptr<EditBuffer> buffer;
};

const LinkEntry CHILD_42{LinkKind::Child, RecordNumber(42), {}};
const LinkEntry XREF_42{LinkKind::CrossReference, RecordNumber(42), {}};
const LinkEntry EMPTY_PROGRAM{LinkKind::Program, NO_RECORD, {}};

TEST(LinkEditTest, NewEntriesGoToTheirOrdinalsPlaceAndTheCursorStays) {
    const std::string child42 = "42\x03\x04"s;
    const std::string xref42 = "42\x06"s;
    const std::string program = "\x09\x06"s;
    struct Case {
        int ordinal;
        LinkEntry entry;
        std::string list;
    } cases[] = {
        {1, CHILD_42, child42 + CHILD_3 + CHILD_15 + XREF_9 + PROGRAM_LS},
        {2, CHILD_42, CHILD_3 + child42 + CHILD_15 + XREF_9 + PROGRAM_LS},
        // After the last child entry, before the cross-references, even past the count.
        {3, CHILD_42, CHILD_3 + CHILD_15 + child42 + XREF_9 + PROGRAM_LS},
        {7, CHILD_42, CHILD_3 + CHILD_15 + child42 + XREF_9 + PROGRAM_LS},
        {-1, XREF_42, CHILD_3 + CHILD_15 + xref42 + XREF_9 + PROGRAM_LS},
        {-2, EMPTY_PROGRAM, CHILD_3 + CHILD_15 + XREF_9 + program + PROGRAM_LS},
        {-3, XREF_42, CHILD_3 + CHILD_15 + XREF_9 + PROGRAM_LS + xref42},
    };
    for (const Case& c : cases) {
        Edited e(LIST + "\x08"s + BODY, 3);  // on "b"
        // An ordinal past the end of its class puts the entry last in that class: 7 gives the same
        // list as 3. The list in front of the cursor grows, yet the cursor must still be on the
        // same body byte.
        ASSERT_TRUE(insert_link_entry(*e.buffer, c.ordinal, c.entry)) << c.ordinal;
        EXPECT_EQ(e.buffer->text(), c.list + "\x08"s + BODY) << c.ordinal;
        EXPECT_EQ(e.buffer->byteAtCursor(), 'b') << c.ordinal;
    }
}

TEST(LinkEditTest, EntriesGoIntoAnEmptyListAndBehindChildEntriesOnly) {
    Edited bare("\x08"s + BODY, 0);
    ASSERT_TRUE(insert_link_entry(*bare.buffer, -1, XREF_42));
    // The child entry goes in front of the cross-reference although it is inserted second, because
    // child entries come first in a list.
    ASSERT_TRUE(insert_link_entry(*bare.buffer, 1, CHILD_42));
    EXPECT_EQ(bare.buffer->text(),
              "42\x03\x04"
              "42\x06\x08"s +
                  BODY);
    EXPECT_EQ(bare.buffer->byteAtCursor(), 'a');
}

TEST(LinkEditTest, AnEntryThatDoesNotFitChangesNothing) {
    // Leaves exactly 3 free bytes, one too few for the two digits and two closing bytes of the
    // entry.
    Edited e(LIST + "\x08"s + BODY, 0);
    while (e.buffer->room() > 3) e.buffer->insert('x');
    const std::string before = e.buffer->text();
    EXPECT_FALSE(insert_link_entry(*e.buffer, 1, CHILD_42));  // needs 4 bytes
    EXPECT_EQ(e.buffer->text(), before);
}

TEST(LinkEditTest, RemovedEntriesComeBackAsTheyStood) {
    struct Case {
        int ordinal;
        std::optional<LinkEntry> entry;
        std::string list;
    } cases[] = {
        {1, LinkEntry{LinkKind::Child, RecordNumber(3), {}}, CHILD_15 + XREF_9 + PROGRAM_LS},
        {2, LinkEntry{LinkKind::Child, RecordNumber(15), {}}, CHILD_3 + XREF_9 + PROGRAM_LS},
        {-1, LinkEntry{LinkKind::CrossReference, RecordNumber(9), {}},
         CHILD_3 + CHILD_15 + PROGRAM_LS},
        {-2, LinkEntry{LinkKind::Program, NO_RECORD, "ls"}, CHILD_3 + CHILD_15 + XREF_9},
        {3, std::nullopt, LIST},
        {-3, std::nullopt, LIST},
    };
    for (const Case& c : cases) {
        Edited e(LIST + "\x08"s + BODY, 6);  // on "c"
        // Only the entry goes and the glyph stays in the body, as the unchanged BODY shows.
        // Ordinals 3 and -3 name no entry and give nullopt.
        EXPECT_EQ(remove_link_entry(*e.buffer, c.ordinal), c.entry) << c.ordinal;
        EXPECT_EQ(e.buffer->text(), c.list + "\x08"s + BODY) << c.ordinal;
        EXPECT_EQ(e.buffer->byteAtCursor(), 'c') << c.ordinal;
    }
}

TEST(LinkEditTest, NewGlyphsCountTheirClassBeforeTheCursor) {
    Edited e(LIST + "\x08"s + BODY, 6);  // after one child glyph and one cross-reference glyph
    EXPECT_EQ(new_link_ordinal(*e.buffer, LinkKind::Child), 2);
    EXPECT_EQ(new_link_ordinal(*e.buffer, LinkKind::CrossReference), -2);
    // Programs count in one class with cross-references, so the \x16 before the cursor makes a new
    // program the second, -2.
    EXPECT_EQ(new_link_ordinal(*e.buffer, LinkKind::Program), -2);
    Edited first(LIST + "\x08"s + BODY, 0);
    EXPECT_EQ(new_link_ordinal(*first.buffer, LinkKind::Child), 1);
}

TEST(LinkEditTest, StoredTextsTakeAndLoseWholeLinks) {
    std::string text = LIST + "\x08"s + BODY;
    // Before "c": the second child glyph's place; the old second child becomes the third.
    EXPECT_EQ(insert_link(text, 6, CHILD_42), 2);
    // The literals are split because a hex escape takes in all hex digits behind it: \x08 followed
    // directly by "a" would be read as one number.
    EXPECT_EQ(text, CHILD_3 + "42\x03\x04"s + CHILD_15 + XREF_9 + PROGRAM_LS +
                        "\x08"
                        "a\x01 b\x16 \x01"
                        "c\x01 d\x10"s);
    EXPECT_EQ(remove_link(text, 2), CHILD_42);
    EXPECT_EQ(text, LIST + "\x08"s + BODY);
    EXPECT_EQ(remove_link(text, -2), (LinkEntry{LinkKind::Program, NO_RECORD, "ls"}));
    EXPECT_EQ(text, CHILD_3 + CHILD_15 + XREF_9 +
                        "\x08"
                        "a\x01 b\x16 c\x01 d"s);
    EXPECT_EQ(remove_link(text, -2), std::nullopt);  // no such glyph
    // Past the body's end the glyph goes last.
    EXPECT_EQ(insert_link(text, 999, XREF_42), -2);
    EXPECT_EQ(text, CHILD_3 + CHILD_15 + XREF_9 +
                        "42\x06\x08"
                        "a\x01 b\x16 c\x01 d\x16"s);
}

TEST(LinkEditTest, AStoredGlyphWithoutEntryGoesAloneAndAFullTextTakesNone) {
    std::string text = CHILD_3 +
                       "\x08"
                       "\x01x\x01"s;
    // The text has two child glyphs but one entry. The second glyph is removed all the same, and
    // record 0 in the result tells that no entry belonged to it.
    EXPECT_EQ(remove_link(text, 2), (LinkEntry{LinkKind::Child, RecordNumber(0), {}}));
    EXPECT_EQ(text, CHILD_3 + "\x08\x01x"s);
    // With the mark the text is 3 bytes short of the capacity, and the link needs 5: four for the
    // entry and one for the glyph. The answer is 0, which is no link's ordinal.
    std::string full = "\x08"s + std::string(RECORD_TEXT_CAPACITY - 4, 'x');
    const std::string before = full;
    EXPECT_EQ(insert_link(full, 0, CHILD_42), 0);
    EXPECT_EQ(full, before);
}

TEST(LinkEditTest, OrdinalsOfTheHolderFollowAnInsertOrARemoval) {
    const RecordNumber holder{7};
    struct Case {
        int changed;
        bool removed;
        int before;
        int after;
    } cases[] = {
        {2, false, 1, 1},    {2, false, 2, 3},    {2, false, 5, 6},  {2, false, -2, -2},
        {-2, false, -1, -1}, {-2, false, -2, -3}, {-2, false, 3, 3}, {2, true, 1, 1},
        {2, true, 2, 0},     {2, true, 3, 2},     {-1, true, -1, 0}, {-1, true, -4, -3},
        {-1, true, 4, 4},    {2, false, 0, 0},
    };
    // An insert moves ordinals at or beyond its place one away from zero, a removal moves those
    // beyond it one back, and the removed ordinal itself becomes 0. The other sign and other
    // holders are not touched.
    for (const Case& c : cases) {
        const LinkChange change{holder, c.changed, c.removed};
        EXPECT_EQ(change.renumber(holder, c.before), c.after)
            << c.changed << (c.removed ? " removed, " : " inserted, ") << c.before;
        EXPECT_EQ(change.renumber(RecordNumber(8), c.before), c.before);
    }
}

// The entries as the hand-off block holds them.
struct FakePath {
    std::vector<PathEntry> steps;
    // The index of the last step, so an empty path gives -1.
    int level() const { return static_cast<int>(steps.size()) - 1; }
    PathStep step(int l) const { return path_step(steps[l]); }
    void setStep(int l, PathStep s) { steps[l] = path_entry(s); }
};
struct FakePick {
    RecordNumber holder;
    RecordNumber target;
    std::int16_t ordinal = 0;
    bool picked() const { return holder != NO_RECORD; }
};

TEST(LinkEditTest, PathStepsAndThePickKeepNamingTheirLinks) {
    // Record 7 twice on the path (through a cross-reference), once as a GO TO PICKED step.
    FakePath path{{{1, 1}, {7, 2}, {9, -1}, {7, 3}, {-7, 2}, {7, 0}}};
    // Only steps that hold record 7 with an ordinal of 2 or more move, 2 to 3 and 3 to 4. The step
    // stored as -7 keeps its 2, and ordinal 0 stays 0.
    renumber_path(path, LinkChange{RecordNumber(7), 2, false});
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {7, 3},  {9, -1},
                                                       {7, 4}, {-7, 2}, {7, 0}};
    for (std::size_t l = 0; l < expected.size(); ++l) {
        EXPECT_EQ(path.steps[l].record, expected[l].first) << l;
        EXPECT_EQ(path.steps[l].ordinal, expected[l].second) << l;
    }
    FakePick pick{RecordNumber(7), RecordNumber(30), 3};
    renumber_picked(pick, LinkChange{RecordNumber(7), 1, true});
    EXPECT_EQ(pick.ordinal, 2);
    renumber_picked(pick, LinkChange{RecordNumber(8), 1, true});
    EXPECT_EQ(pick.ordinal, 2);
    // Here the picked link itself is removed, so the pick is cleared, holder and ordinal both.
    renumber_picked(pick, LinkChange{RecordNumber(7), 2, true});
    EXPECT_FALSE(pick.picked());
    EXPECT_EQ(pick.ordinal, 0);
}

}  // namespace
}  // namespace qn
