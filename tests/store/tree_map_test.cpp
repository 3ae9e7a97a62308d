// The tree map: positions of records, children and branch ends; inserting and removing items;
// moving branches.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/store_error.h"
#include "support/store_fixture.h"

namespace qn {
namespace {

using test::StoreFixture;

class TreeMap : public StoreFixture {};

TEST_F(TreeMap, TheFirstChildOfALeafFollowsItsParent) {
    RecordNumber a = add_child(ROOT_RECORD);
    RecordNumber b = add_child(ROOT_RECORD);
    RecordNumber a1 = add_child(a);
    EXPECT_EQ(actual_map(), expected_map());
    EXPECT_EQ(store.find_map_position(OPEN_SLOT, a1, MAP_SELF), MapPosition(2));
    EXPECT_EQ(store.find_map_position(OPEN_SLOT, b, MAP_SELF), MapPosition(3));
    expect_sound();
}

TEST_F(TreeMap, AChildWithOrdinalOneGoesBeforeTheOthers) {
    RecordNumber a = add_child(ROOT_RECORD);
    add_child(a);
    RecordNumber b = add_child(ROOT_RECORD);
    RecordNumber first = add_child(ROOT_RECORD, 1);
    RecordNumber middle = add_child(ROOT_RECORD, 3);
    EXPECT_EQ(children[ROOT_RECORD], (std::vector<RecordNumber>{first, a, middle, b}));
    EXPECT_EQ(actual_map(), expected_map());
    expect_sound();
}

TEST_F(TreeMap, PositionsOfSelfChildAndBranchEnd) {
    RecordNumber a = add_child(ROOT_RECORD);
    RecordNumber a1 = add_child(a);
    RecordNumber a2 = add_child(a);
    add_child(a1);
    RecordNumber b = add_child(ROOT_RECORD);
    // Map: 1, a, a1, a1.1, a2, b, terminator.
    struct Case {
        RecordNumber number;
        MapMode mode;
        int ordinal;
        int position;
        int depth;
    };
    const Case cases[] = {
        {a, MAP_SELF, 0, 1, 1},
        {a, MAP_CHILD, 1, 2, 1},
        {a, MAP_CHILD, 2, 4, 1},
        {a, MAP_CHILD, 3, 5, 1},  // no third child: branch end
        {a, MAP_BRANCH_END, 0, 5, 1},
        {a2, MAP_BRANCH_END, 0, 5, 2},
        {b, MAP_BRANCH_END, 0, 6, 1},
        {ROOT_RECORD, MAP_BRANCH_END, 0, 6, 0},
        {RecordNumber(99), MAP_SELF, 0, 6, 0},  // absent: the terminator
        {RecordNumber(99), MAP_CHILD, 1, 6, 0},
    };
    for (const Case& c : cases) {
        store.set_wanted_child_ordinal(c.ordinal);
        EXPECT_EQ(store.find_map_position(OPEN_SLOT, c.number, c.mode), MapPosition(c.position))
            << c.number.value << " mode " << c.mode << " ordinal " << c.ordinal;
        EXPECT_EQ(store.last_found_depth(), c.depth) << c.number.value;
    }
    EXPECT_EQ(store.record_level(a1), 3);
}

TEST_F(TreeMap, InsertAndRemoveShiftTheRecordIndex) {
    add_child(ROOT_RECORD);
    const auto before = disk.contents("doc.idx");
    store.insert_map_items(OPEN_SLOT, MapPosition(1), 3);
    EXPECT_EQ(disk.contents("doc.idx").size(), before.size() + 18);
    EXPECT_EQ(store.slot(OPEN_SLOT).header.mapItemCount, 6);
    IndexEntry entry;
    EXPECT_TRUE(store.find_record(OPEN_SLOT, RecordNumber(2), entry));
    store.remove_map_items(OPEN_SLOT, MapPosition(1), 3);
    auto after = disk.contents("doc.idx");
    EXPECT_EQ(after, before);
    expect_sound();
}

class BranchMove : public StoreFixture {
  protected:
    // Root children a and b; a holds `size` - 1 descendants in a fan of chains.
    void build(int size) {
        a = add_child(ROOT_RECORD);
        b = add_child(ROOT_RECORD);
        add_child(b);
        RecordNumber at = a;
        for (int i = 1; i < size; ++i) at = add_child(i % 7 == 0 ? a : at);
    }
    RecordNumber a, b;
};

TEST_F(BranchMove, MoreThanFortyItemsForwardKeepTheirPreOrder) {
    build(45);
    EXPECT_EQ(move_branch(a, b, 1), 2);  // after b's first child: a later position
    EXPECT_EQ(actual_map(), expected_map());
    EXPECT_EQ(store.find_map_position(OPEN_SLOT, a, MAP_SELF), MapPosition(3));
    expect_sound();
}

TEST_F(BranchMove, MoreThanFortyItemsBackwardKeepTheirPreOrder) {
    build(2);
    RecordNumber c = add_child(ROOT_RECORD);
    RecordNumber at = c;
    for (int i = 0; i < 44; ++i) at = add_child(i % 5 == 0 ? c : at);
    EXPECT_EQ(move_branch(c, a, 0), 2);  // to just after a: an earlier position
    EXPECT_EQ(actual_map(), expected_map());
    expect_sound();
}

TEST_F(BranchMove, IntoItselfIsRefusedWithOneAndChangesNothing) {
    build(10);
    const auto before = disk.contents("doc.idx");
    RecordNumber inside = children[a].front();
    EXPECT_EQ(move_branch(a, inside, 0), 1);
    EXPECT_EQ(move_branch(a, a, 0), 1);
    EXPECT_EQ(disk.contents("doc.idx"), before);
    expect_sound();
}

TEST_F(BranchMove, DepthLimitRefusesBelowTwentyButAllowsLandingAtTwenty) {
    const auto spine = add_chain(ROOT_RECORD, 15);  // spine[14] at depth 15, spine[13] at 14
    RecordNumber x = add_child(ROOT_RECORD);
    const auto below = add_chain(x, 5);  // deepest record 5 levels below x
    const auto before = disk.contents("doc.idx");
    EXPECT_EQ(move_branch(x, spine[14], 0), 0);  // 15 + 5 > 19
    EXPECT_EQ(disk.contents("doc.idx"), before);
    EXPECT_EQ(move_branch(x, spine[13], 0), 2);
    EXPECT_EQ(store.record_level(below.back()), 21);  // depth 20
    EXPECT_EQ(actual_map(), expected_map());
    expect_sound();
}

// The moved branch keeps its place in pre-order but not its depth: the items must still get the
// new depth, or the tree map would put the records under their old parent.
TEST_F(BranchMove, ABranchThatStaysInPlaceStillTakesItsNewDepth) {
    struct Case {
        const char* what;
        bool outOfItsParent;  // else under the sibling just before it
        bool asFirstChild;
    };
    const Case cases[] = {
        {"under the sibling before it, which has no children", false, true},
        {"under the sibling before it, after that sibling's children", false, false},
        {"out of the end of its parent's branch, to just after the parent", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordNumber before = add_child(ROOT_RECORD);
        if (!c.asFirstChild) add_child(before);
        RecordNumber moved = add_child(c.outOfItsParent ? before : ROOT_RECORD);
        add_child(moved);
        add_child(ROOT_RECORD);  // something after the branch
        if (c.outOfItsParent) {
            const int at = static_cast<int>(
                std::find(children[ROOT_RECORD].begin(), children[ROOT_RECORD].end(), before) -
                children[ROOT_RECORD].begin());
            EXPECT_EQ(move_branch(moved, ROOT_RECORD, at + 1), 2);
        } else {
            EXPECT_EQ(move_branch(moved, before, static_cast<int>(children[before].size())), 2);
        }
        EXPECT_EQ(actual_map(), expected_map());
        expect_sound();
    }
}

// A link moved within its own record: the children before the new place are counted with the
// moved link still there, so a place right before or after it leaves the order as it was.
TEST_F(BranchMove, WithinItsOwnRecordTheBranchTakesItsNewPlaceAmongTheChildren) {
    struct Case {
        int moved;   // index among the three children
        int before;  // children before the new place, the moved one included
        std::vector<int> order;
    };
    const Case cases[] = {
        {0, 3, {1, 2, 0}}, {2, 0, {2, 0, 1}}, {0, 2, {1, 0, 2}},
        {1, 1, {0, 1, 2}}, {1, 2, {0, 1, 2}}, {1, 0, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "child " << c.moved << " after " << c.before);
        RecordNumber holder = add_child(ROOT_RECORD);
        std::vector<RecordNumber> kids;
        for (int i = 0; i < 3; ++i) {
            kids.push_back(add_child(holder));
            add_child(kids.back());  // each a branch of two
        }
        EXPECT_EQ(move_branch(kids[c.moved], holder, c.before), 2);
        std::vector<RecordNumber> want;
        for (int i : c.order) want.push_back(kids[i]);
        EXPECT_EQ(children[holder], want);
        EXPECT_EQ(actual_map(), expected_map());
        expect_sound();
    }
}

TEST_F(BranchMove, AfterTheKthChildGoesPastThatChildsBranch) {
    build(3);
    RecordNumber b1 = children[b].front();
    RecordNumber b11 = add_child(b1);
    RecordNumber b2 = add_child(b);
    EXPECT_EQ(move_branch(a, b, 1), 2);
    EXPECT_EQ(children[b], (std::vector<RecordNumber>{b1, a, b2}));
    EXPECT_EQ(actual_map(), expected_map());
    (void)b11;
    expect_sound();
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

// Every answer the tree map gives of every record: own place, branch end, each child's place
// and the level.
std::vector<int> answers(RecordStore& store, RecordNumber highest) {
    std::vector<int> all;
    for (std::uint32_t n = 0; n <= highest.value + 1; ++n) {
        const RecordNumber number(n);
        all.push_back(store.find_map_position(OPEN_SLOT, number, MAP_SELF).value);
        all.push_back(store.last_found_depth());
        all.push_back(store.find_map_position(OPEN_SLOT, number, MAP_BRANCH_END).value);
        for (int ordinal = 1; ordinal <= 4; ++ordinal) {
            store.set_wanted_child_ordinal(ordinal);
            all.push_back(store.find_map_position(OPEN_SLOT, number, MAP_CHILD).value);
        }
        all.push_back(store.record_level(number));
    }
    return all;
}

// The store keeps the tree map in memory; after its own changes, a change rolled back, a commit
// that failed, and files put anew under the names, it answers what a store that has just opened
// the files answers.
TEST_F(TreeMap, AnswersAfterChangesAsAFreshOpenDoes) {
    auto fresh_answers = [&] {
        RecordStore other(disk);
        other.set_base_name(OPEN_SLOT, "doc");
        EXPECT_EQ(other.open_document(OPEN_SLOT), 0);
        return answers(other, store.slot(OPEN_SLOT).header.highest);
    };
    auto same_as_fresh = [&](const char* step) {
        SCOPED_TRACE(step);
        const auto mine = answers(store, store.slot(OPEN_SLOT).header.highest);
        EXPECT_EQ(mine, fresh_answers());
    };
    const RecordNumber a = add_child(ROOT_RECORD);
    const RecordNumber b = add_child(ROOT_RECORD);
    add_chain(a, 3);
    add_child(b);
    add_child(ROOT_RECORD, 1);
    same_as_fresh("made");
    const auto before = disk.contents("doc.idx");
    const auto beforeData = disk.contents("doc.dat");

    move_branch(b, a, 0);
    same_as_fresh("moved");

    // A child made and another item taken out: the map keeps its length, so only its items
    // tell the change.
    auto change_keeping_the_length = [&](bool failingSync) {
        auto op = store.begin_operation(OPEN_SLOT);
        ASSERT_EQ(store.load_record(OPEN_SLOT, a, *buffer), 0);
        store.set_wanted_child_ordinal(1);
        store.new_child_record(OPEN_SLOT, *buffer);
        store.remove_map_items(OPEN_SLOT, MapPosition(1), 1);
        if (failingSync) {
            files.fail(FileCall::FDATASYNC, 2, EIO);  // the index file's sync
            EXPECT_THROW(op.commit(), StoreFatalError);
            files.clear_fault();
        }
    };
    change_keeping_the_length(false);  // left without commit
    same_as_fresh("rolled back");
    change_keeping_the_length(true);
    same_as_fresh("failed commit");

    delete_branch(a);
    same_as_fresh("deleted");

    // Another program put the earlier files back: the next save's reopen reads them.
    disk.put("doc.idx", before);
    disk.put("doc.dat", beforeData);
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    ASSERT_EQ(store.reopen_document(OPEN_SLOT), 0);
    same_as_fresh("put back");
    EXPECT_NE(store.find_map_position(OPEN_SLOT, a, MAP_SELF).value, 0);
}

}  // namespace
}  // namespace qn
