// PICK LINK, MOVE LINK and COPY LINK driven with keys: what moves with a child link and what
// with a cross-reference, the refusals, the pick following its link, and copies of branches;
// the files are checked after every run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "state/picked_link.h"
#include "store/record_store.h"
#include "support/loop_fixture.h"
#include "text/record_text.h"
#include "tree/pick_move_copy.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;

// The root "a☺ b☺ c☺" (positions 2, 5 and 8 hold the glyphs of A, B and C) and a chain of three
// records below A.
class LinkTransfer : public LoopFixture {
  protected:
    void SetUp() override {
        a = add_record(ROOT_RECORD);
        b = add_record(ROOT_RECORD);
        c = add_record(ROOT_RECORD);
        set_text(ROOT_RECORD, record_text(child_entry(a) + child_entry(b) + child_entry(c),
                                          std::string("a") + CHILD + " b" + CHILD + " c" + CHILD));
        RecordNumber parent = a;
        for (const char* name : {"A", "A1", "A2"}) {
            RecordNumber child = add_record(parent);
            set_text(parent, record_text(child_entry(child), std::string(1, CHILD) + " " + name));
            parent = child;
        }
        set_text(parent, record_text("", "A3"));
        set_text(b, record_text("", "B"));
        set_text(c, record_text("", "C"));
    }

    // Right `steps` times, then PICK LINK and Enter for its message.
    void pick_at(int steps) {
        for (int i = 0; i < steps; ++i) keys.pushCode(key::RIGHT);
        keys.pushAltLetter('p').pushCode(key::ENTER);
    }
    void move_here() { keys.pushAltLetter('t').pushChar('y'); }
    std::string message() const { return before_exit().grid.rowText(2); }
    LinkList links_of(RecordNumber n) {
        return parseLinkList(splitRecordText(text_of(n)).linkList);
    }
    std::string body_of(RecordNumber n) { return std::string(splitRecordText(text_of(n)).body); }
    static LinkEntry child(RecordNumber n) { return {LinkKind::Child, n, {}}; }
    RecordNumber parent_of(RecordNumber n) {
        IndexEntry e;
        context->store().find_record(OPEN_SLOT, n, e);
        return e.parent;
    }

    RecordNumber a, b, c;
};

TEST_F(LinkTransfer, PickingOnPlainTextKeepsThePreviousPick) {
    pick_at(4);                                                        // B's glyph
    keys.pushCode(key::HOME).pushAltLetter('p').pushCode(key::ENTER);  // on "a"
    push_exit();
    run_loop();
    EXPECT_THAT(frame(-3).grid.rowText(2), HasSubstr("DIDN'T PICK"));
    EXPECT_EQ(context->pickedLink(), (PickedLink{ROOT_RECORD, b, 2}));
}

TEST_F(LinkTransfer, TheSecondOfThreeChildLinksMovesToTheEndOfItsOwnRecord) {
    pick_at(4);
    keys.pushCode(key::END);
    move_here();
    push_exit();
    run_loop();
    EXPECT_EQ(links_of(ROOT_RECORD), (LinkList{child(a), child(c), child(b)}));
    EXPECT_EQ(body_of(ROOT_RECORD), std::string("a") + CHILD + " b  c" + CHILD + CHILD);
    EXPECT_EQ(context->pickedLink(), (PickedLink{ROOT_RECORD, b, 3}));
    EXPECT_THAT(window_row(before_exit(), 1), HasSubstr("b  c\x01\x01"));
    expect_sound();
}

TEST_F(LinkTransfer, ABranchMovesToAnotherRecordAndThePickFollowsItBack) {
    pick_at(4);
    // Into A (its glyph at position 2), to the end of its body, move B there.
    keys.pushCode(key::HOME).pushCode(key::RIGHT).pushShift(key::RIGHT).pushCode(key::END);
    move_here();
    keys.pushAltLetter('s');  // SAVE, so the files are checked as the move left them
    push_exit();
    run_loop();
    EXPECT_EQ(links_of(a), (LinkList{child(RecordNumber(a.value + 3)), child(b)}));
    EXPECT_EQ(links_of(ROOT_RECORD), (LinkList{child(a), child(c)}));
    EXPECT_EQ(body_of(ROOT_RECORD), std::string("a") + CHILD + " b  c" + CHILD);
    EXPECT_EQ(parent_of(b), a);
    EXPECT_EQ(context->pickedLink(), (PickedLink{a, b, 2}));
    expect_sound();

    // Without picking again: back up to the root and move it after C.
    keys.pushShift(key::LEFT).pushCode(key::END);
    move_here();
    push_exit();
    run_loop(LOOP_START_RESUME);
    EXPECT_EQ(links_of(a), (LinkList{child(RecordNumber(a.value + 3))}));
    EXPECT_EQ(links_of(ROOT_RECORD), (LinkList{child(a), child(c), child(b)}));
    EXPECT_EQ(parent_of(b), ROOT_RECORD);
    EXPECT_EQ(context->pickedLink(), (PickedLink{ROOT_RECORD, b, 3}));
    expect_sound();
}

TEST_F(LinkTransfer, ABranchIntoItselfOrTooDeepIsRefusedAndNothingChanges) {
    std::vector<RecordNumber> spine;
    for (int i = 1; i <= 17; ++i) spine.push_back(add_record(i == 1 ? c : spine.back()));
    set_text(c, record_text(child_entry(spine[0]), std::string(1, CHILD) + " C"));
    for (std::size_t i = 0; i + 1 < spine.size(); ++i)
        set_text(spine[i], record_text(child_entry(spine[i + 1]), std::string(1, CHILD) + " s"));
    set_text(spine.back(), record_text("", "bottom"));
    // C is at depth 1, spine[15] at depth 17.
    const std::string before = text_of(ROOT_RECORD);

    struct Case {
        int down;  // records followed from C's glyph on, each at the start of its body
        const char* message;
    };
    for (Case k : {Case{0, "INTO ITSELF"}, Case{16, "TOO MANY LEVELS"}}) {
        SCOPED_TRACE(k.message);
        keys.pushCode(key::HOME);
        pick_at(1);  // A's glyph; A's deepest record lies 3 below it
        if (k.down == 0) {
            keys.pushShift(key::RIGHT);  // into A
        } else {
            keys.pushCode(key::HOME);
            for (int i = 0; i < 7; ++i) keys.pushCode(key::RIGHT);  // C's glyph
            for (int i = 0; i <= k.down; ++i) keys.pushShift(key::RIGHT);
        }
        move_here();
        keys.pushCode(key::ENTER);
        push_exit();
        run_loop();
        EXPECT_THAT(frame(-3).grid.rowText(2), HasSubstr(k.message));
        EXPECT_EQ(text_of(ROOT_RECORD), before);
        expect_sound();
    }
}

TEST_F(LinkTransfer, ABranchMayLandWithItsDeepestRecordAtDepthTwenty) {
    std::vector<RecordNumber> spine;
    for (int i = 1; i <= 15; ++i) spine.push_back(add_record(i == 1 ? c : spine.back()));
    set_text(c, record_text(child_entry(spine[0]), std::string(1, CHILD) + " C"));
    for (std::size_t i = 0; i + 1 < spine.size(); ++i)
        set_text(spine[i], record_text(child_entry(spine[i + 1]), std::string(1, CHILD) + " s"));
    set_text(spine.back(), record_text("", "bottom16"));  // depth 16
    pick_at(1);
    keys.pushCode(key::HOME);
    for (int i = 0; i < 7; ++i) keys.pushCode(key::RIGHT);
    for (int i = 0; i < 16; ++i) keys.pushShift(key::RIGHT);
    keys.pushCode(key::END);
    move_here();
    push_exit();
    run_loop();
    EXPECT_EQ(links_of(spine.back()), (LinkList{child(a)}));
    EXPECT_EQ(context->store().record_level(RecordNumber(a.value + 5)), 21);  // A3: depth 20
    expect_sound();
}

TEST_F(LinkTransfer, CopyingAChildLinkWithAllLevelsCopiesTheBranchAndKeepsThePick) {
    pick_at(1);
    keys.pushCode(key::END);
    keys.pushAltLetter('c').pushChar('y').pushChar('a').pushCode(key::ENTER);
    push_exit();
    run_loop();
    const LinkList root = links_of(ROOT_RECORD);
    ASSERT_EQ(root.size(), 4u);
    const RecordNumber copy(root[3].target);
    EXPECT_EQ(copy.value, c.value + 4);
    EXPECT_EQ(body_of(copy), std::string(1, CHILD) + " A");
    EXPECT_EQ(links_of(RecordNumber(copy.value + 2)),
              (LinkList{child(RecordNumber(copy.value + 3))}));
    EXPECT_EQ(body_of(RecordNumber(copy.value + 3)), "A3");
    EXPECT_EQ(context->pickedLink(), (PickedLink{ROOT_RECORD, a, 1}));
    expect_sound();
}

TEST_F(LinkTransfer, ABranchCopiedIntoItselfIsCopiedOnceWithoutTheNewRecord) {
    pick_at(1);                 // A, whose branch is A, A1, A2, A3
    keys.pushShift(key::RIGHT)  // into A, onto A1's glyph
        .pushShift(key::RIGHT)  // into A1
        .pushCode(key::END);
    keys.pushAltLetter('c').pushChar('y').pushChar('a');
    push_exit();
    run_loop();
    expect_sound();
    const RecordNumber a1(a.value + 3);
    const LinkList links = links_of(a1);
    ASSERT_EQ(links.size(), 2u);
    const RecordNumber copy(links[1].target);
    // The copy of A holds the copy of A1, which holds the copy of A2, and no copy of itself.
    EXPECT_EQ(links_of(copy), (LinkList{child(RecordNumber(copy.value + 1))}));
    EXPECT_EQ(links_of(RecordNumber(copy.value + 1)),
              (LinkList{child(RecordNumber(copy.value + 2))}));
    EXPECT_EQ(context->store().slot(OPEN_SLOT).header.highest.value, copy.value + 3);
}

TEST_F(LinkTransfer, ACopyTheFileCannotHoldIsRefusedWithItsMessageAndChangesNothing) {
    // A's branch (A, A1, A2, A3) grows to 4 x 28 blocks, then C gets 540 children of 30 blocks:
    // 69 blocks stay free.
    for (std::uint32_t n : {a.value, a.value + 3, a.value + 4, a.value + 5})
        set_text(RecordNumber(n), text_of(RecordNumber(n)) + std::string(14000, 'a'));
    RecordStore& store = context->store();
    const std::string big = "\x08" + std::string(15000, 'f');
    std::vector<NewRecord> filler(540, NewRecord{c, 2, big});
    const RecordNumber first(store.slot(OPEN_SLOT).header.highest.value + 1);
    const MapPosition after = store.find_map_position(OPEN_SLOT, c, MAP_BRANCH_END);
    ASSERT_EQ(store.append_records(OPEN_SLOT, after, filler), 0);
    std::string entries;
    for (std::uint32_t i = 0; i < filler.size(); ++i)
        entries += child_entry(RecordNumber(first.value + i));
    set_text(c, record_text(entries, "C"));
    expect_sound();
    const auto index = files.contents("doc.idx");
    const auto data = files.contents("doc.dat");

    pick_at(1);
    keys.pushCode(key::END);
    keys.pushAltLetter('c').pushChar('y').pushChar('a').pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_THAT(frame(-3).grid.rowText(2), HasSubstr("THIS FILE CANNOT HOLD THE COPY"));
    EXPECT_EQ(files.contents("doc.idx"), index);
    EXPECT_EQ(files.contents("doc.dat"), data);
    EXPECT_EQ(context->pickedLink(), (PickedLink{ROOT_RECORD, a, 1}));
}

TEST_F(LinkTransfer, CopyingBeforeThePickedLinkInItsRecordMovesThePickOn) {
    pick_at(4);  // B, the second child link
    keys.pushCode(key::HOME);
    keys.pushAltLetter('c').pushChar('y').pushCode(key::ENTER);  // one level
    push_exit();
    run_loop();
    const LinkList root = links_of(ROOT_RECORD);
    ASSERT_EQ(root.size(), 4u);
    EXPECT_EQ(root[1], child(a));
    EXPECT_EQ(body_of(RecordNumber(root[0].target)), "B");
    EXPECT_EQ(context->pickedLink(), (PickedLink{ROOT_RECORD, b, 3}));
    expect_sound();
}

TEST_F(LinkTransfer, ACrossReferenceOfAnotherRecordIsCopiedAndMovedWithoutItsRecord) {
    set_text(b,
             record_text(xref_entry(c) + program_entry("ls"), std::string("B ") + XREF + PROGRAM));
    // Into B, pick its cross-reference, back to the root and copy it before A's glyph.
    for (int i = 0; i < 4; ++i) keys.pushCode(key::RIGHT);
    keys.pushShift(key::RIGHT);
    pick_at(2);
    keys.pushShift(key::LEFT).pushCode(key::HOME);
    keys.pushAltLetter('c').pushChar('y');
    push_exit();
    run_loop();
    EXPECT_EQ(links_of(b),
              (LinkList{{LinkKind::CrossReference, c, {}}, {LinkKind::Program, NO_RECORD, "ls"}}));
    EXPECT_EQ(links_of(ROOT_RECORD),
              (LinkList{child(a), child(b), child(c), {LinkKind::CrossReference, c, {}}}));
    EXPECT_EQ(body_of(ROOT_RECORD).substr(0, 2), std::string(1, XREF) + "a");
    EXPECT_EQ(context->pickedLink(), (PickedLink{b, NO_RECORD, -1}));
    expect_sound();
}

TEST_F(LinkTransfer, AProgramLinkMovesAloneToAnotherRecordAndWithinIt) {
    set_text(b,
             record_text(xref_entry(c) + program_entry("ls"), std::string("B ") + XREF + PROGRAM));
    // Into B, pick its program link, back to the root and move it after C's glyph; then move
    // it again, without a new pick, to the start of the root's body.
    for (int i = 0; i < 4; ++i) keys.pushCode(key::RIGHT);
    keys.pushShift(key::RIGHT);
    pick_at(3);
    keys.pushShift(key::LEFT).pushCode(key::END);
    move_here();
    keys.pushCode(key::HOME);
    move_here();
    push_exit();
    run_loop();
    EXPECT_EQ(links_of(b), (LinkList{{LinkKind::CrossReference, c, {}}}));
    EXPECT_EQ(body_of(b), std::string("B ") + XREF + " ");
    EXPECT_EQ(links_of(ROOT_RECORD),
              (LinkList{child(a), child(b), child(c), {LinkKind::Program, NO_RECORD, "ls"}}));
    EXPECT_EQ(body_of(ROOT_RECORD),
              std::string(1, PROGRAM) + "a" + CHILD + " b" + CHILD + " c" + CHILD + " ");
    EXPECT_EQ(context->pickedLink(), (PickedLink{ROOT_RECORD, NO_RECORD, -1}));
    expect_sound();
}

TEST_F(LinkTransfer, NothingPickedMovesAndCopiesNothing) {
    keys.pushAltLetter('t').pushChar('y').pushCode(key::ENTER);
    keys.pushAltLetter('c').pushChar('y').pushCode(key::ENTER);
    keys.pushAltLetter('t').pushChar('n');
    push_exit();
    const std::string before = text_of(ROOT_RECORD);
    run_loop();
    EXPECT_THAT(frame(2).grid.rowText(2), HasSubstr("NO LINK PICKED FOR A MOVE"));
    EXPECT_THAT(frame(5).grid.rowText(2), HasSubstr("NO LINK HAS BEEN PICKED"));
    EXPECT_EQ(text_of(ROOT_RECORD), before);
    expect_sound();
}

}  // namespace
}  // namespace qn::test
