#include "tree/branch_delete.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/store_fixture.h"

namespace qn::test {
namespace {

// Checks the document between runs and halts when told to.
class Progress : public BranchDeleteProgress {
  public:
    Progress(StoreFixture& f, int haltAtAsk) : f_(f), haltAtAsk_(haltAtAsk) {}
    void showRecord(RecordNumber number) override { shown.push_back(number); }
    bool stopRequested() override {
        f_.expect_sound();
        return ++asks == haltAtAsk_;
    }
    std::vector<RecordNumber> shown;
    int asks = 0;

  private:
    StoreFixture& f_;
    int haltAtAsk_;
};

class BranchDeleteTest : public StoreFixture {
  protected:
    // A branch of `size` records under the root, each child of its root with up to three
    // children of its own; the records in pre-order.
    std::vector<RecordNumber> grow_branch(int size) {
        std::vector<RecordNumber> order{add_child(ROOT_RECORD)};
        while (static_cast<int>(order.size()) < size) {
            order.push_back(add_child(order.front()));
            const RecordNumber child = order.back();
            for (int g = 0; g < 3 && static_cast<int>(order.size()) < size; ++g)
                order.push_back(add_child(child));
        }
        return order;
    }
    // The model forgets the deleted records; the branch root's link goes as the command takes
    // it out of the current record.
    void forget(const std::vector<RecordNumber>& deleted, bool rootGone) {
        for (auto& [parent, kids] : children) {
            std::erase_if(kids, [&](RecordNumber k) {
                return std::find(deleted.begin(), deleted.end(), k) != deleted.end();
            });
        }
        if (rootGone) set_body(ROOT_RECORD, bodies[ROOT_RECORD]);
    }
};

TEST_F(BranchDeleteTest, RunsGoFromTheBranchEndAndAHaltKeepsALeadingWholeTree) {
    struct Case {
        int size;
        int haltAtAsk;  // 0: never
        int deleted;
        int asks;
    } cases[] = {
        {1, 0, 1, 0},    // a leaf: one run of one item
        {20, 0, 20, 0},  // one run
        {21, 0, 21, 1},  // two runs, the last record in pre-order first
        {45, 1, 5, 1},   // halted after the first run: the root and the first 39 stay
        {45, 2, 25, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " records, halt at " << c.haltAtAsk);
        const std::vector<RecordNumber> branch = grow_branch(c.size);
        Progress progress(*this, c.haltAtAsk);
        const BranchDeleteResult result = qn::delete_branch(store, OPEN_SLOT, branch[0], progress);
        EXPECT_EQ(result.deleted, c.deleted);
        EXPECT_EQ(result.halted, c.deleted < c.size);
        EXPECT_EQ(progress.asks, c.asks);
        const std::vector<RecordNumber> deleted(branch.end() - c.deleted, branch.end());
        std::vector<RecordNumber> shownSorted = progress.shown, deletedSorted = deleted;
        std::sort(shownSorted.begin(), shownSorted.end());
        std::sort(deletedSorted.begin(), deletedSorted.end());
        EXPECT_EQ(shownSorted, deletedSorted);
        if (c.size == 21) {
            EXPECT_EQ(progress.shown.front(), branch.back());
        }
        forget(deleted, !result.halted);
        EXPECT_EQ(actual_map(), expected_map());
        // The records that stay name no deleted child.
        for (RecordNumber n : branch) {
            IndexEntry entry;
            if (!store.find_record(OPEN_SLOT, n, entry)) continue;
            EXPECT_EQ(text_of(n), record_text(children[n], bodies[n])) << n.value;
        }
        expect_sound();
        // Tidy up for the next case: the rest of the branch goes too.
        if (result.halted) {
            Progress rest(*this, 0);
            EXPECT_EQ(qn::delete_branch(store, OPEN_SLOT, branch[0], rest).deleted,
                      c.size - c.deleted);
            forget(branch, true);
            expect_sound();
        }
    }
}

TEST_F(BranchDeleteTest, AStayingParentLosesTheGlyphsOfDeletedChildrenToo) {
    const std::vector<RecordNumber> branch = grow_branch(45);
    // Record branch[37] holds three children; the last of them lies in the last run.
    const RecordNumber parent = branch[37];
    ASSERT_EQ(children[parent].size(), 3u);
    set_body(parent, "a\x01 b\x01 c\x01 d");
    Progress progress(*this, 1);
    qn::delete_branch(store, OPEN_SLOT, branch[0], progress);
    forget(std::vector<RecordNumber>(branch.end() - 5, branch.end()), false);
    ASSERT_EQ(children[parent].size(), 2u);
    EXPECT_EQ(text_of(parent), record_text(children[parent], "a\x01 b\x01 c d"));
    expect_sound();
}

TEST_F(BranchDeleteTest, FreedBlocksAreReusedLowestFirst) {
    const RecordNumber keep = add_child(ROOT_RECORD);
    const std::vector<RecordNumber> branch = grow_branch(21);
    add_child(keep);  // a block above the branch's stays in use
    std::set<int> freed;
    for (RecordNumber n : branch) {
        IndexEntry entry;
        ASSERT_TRUE(store.find_record(OPEN_SLOT, n, entry));
        freed.insert(entry.firstBlock.value);
    }
    Progress progress(*this, 0);
    qn::delete_branch(store, OPEN_SLOT, branch[0], progress);
    forget(branch, true);
    expect_sound();
    auto lowest = freed.begin();
    for (int i = 0; i < 3; ++i, ++lowest) {
        IndexEntry entry;
        ASSERT_TRUE(store.find_record(OPEN_SLOT, add_child(keep), entry));
        EXPECT_EQ(entry.firstBlock.value, *lowest);
    }
    expect_sound();
}

}  // namespace
}  // namespace qn::test
