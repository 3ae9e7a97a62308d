// The record index: pages of 20 entries, lookups through the page-key table, compaction and
// record numbers that are never issued twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/index_layout.h"
#include "support/store_fixture.h"

namespace qn {
namespace {

using test::StoreFixture;

class RecordIndex : public StoreFixture {
  protected:
    // Returns the numbers in order of creation. Root is record 1, so in a new document made[i] is
    // record i + 2.
    std::vector<RecordNumber> add_children(int count) {
        std::vector<RecordNumber> made;
        for (int i = 0; i < count; ++i) made.push_back(add_child(ROOT_RECORD));
        return made;
    }
    std::size_t index_file_size() { return disk.contents("doc.idx").size(); }
    // Where the record index ends right after its terminator.
    std::size_t end_after_terminator() {
        // lastEntryIndex counts from 0, so adding 1 gives the number of entries and adding 2 makes
        // room for the terminator, which is as long as an entry. For a last index of 39 that is 41
        // * 10 = 410 bytes past the start of the entries.
        const IndexHeader& h = store.slot(OPEN_SLOT).header;
        return index_layout::entries_offset(h.mapItemCount) + 10u * (h.lastEntryIndex + 2);
    }
};

// Root and 19 children fill page one exactly. The next record then gives the table its page count,
// 2, the first record number of each page, 1 and 21, and a closing 0. The new entry's index is 20
// because indexes count from 0.
TEST_F(RecordIndex, TheTwentyFirstEntryStartsPageTwo) {
    add_children(19);
    EXPECT_EQ(store.slot(OPEN_SLOT).pageKeys.pageCount(), 1);
    RecordNumber twentyFirst = add_child(ROOT_RECORD);
    EXPECT_EQ(twentyFirst, RecordNumber(21));
    const auto& keys = store.slot(OPEN_SLOT).pageKeys.values;
    EXPECT_EQ(keys[0], 2u);
    EXPECT_EQ(keys[1], 1u);
    EXPECT_EQ(keys[2], 21u);
    EXPECT_EQ(keys[3], 0u);
    IndexEntry entry;
    EXPECT_EQ(store.find_entry_index(OPEN_SLOT, twentyFirst, entry), 20);
    EXPECT_EQ(entry.parent, ROOT_RECORD);
    expect_sound();
}

TEST_F(RecordIndex, ALookupCostsOneRead) {
    add_children(45);
    IndexEntry entry;
    // Records 1 to 46 exist. The numbers cover both sides of the page edges at 20/21 and 40/41,
    // the last record, and two that are absent: a miss may cost no more than a hit.
    for (std::uint32_t n : {1u, 20u, 21u, 40u, 41u, 46u, 47u, 1000u}) {
        files.reset_counts();
        store.find_record(OPEN_SLOT, RecordNumber(n), entry);
        EXPECT_EQ(files.calls(), 1u) << n;
    }
}

TEST_F(RecordIndex, LookupsAnswerWhenTheIndexEndsRightAfterItsTerminator) {
    add_children(40);  // entries 0-40: records 1-41
    delete_branch(RecordNumber(41));
    expect_sound();
    // The lookups below prove something only if no byte follows the terminator, so the test stops
    // here if that does not hold. Deleting record 41 leaves 40 entries, two full pages, and a read
    // for page 2 has just the terminator after it.
    ASSERT_EQ(index_file_size(), end_after_terminator());

    IndexEntry entry;
    EXPECT_EQ(store.find_entry_index(OPEN_SLOT, RecordNumber(40), entry), 39);  // last of page 2
    EXPECT_EQ(entry.number, RecordNumber(40));
    EXPECT_FALSE(store.find_record(OPEN_SLOT, RecordNumber(41), entry));  // deleted
    EXPECT_FALSE(store.find_record(OPEN_SLOT, RecordNumber(42), entry));  // above the highest
    EXPECT_EQ(store.load_record(OPEN_SLOT, RecordNumber(40), *buffer), 0);
}

TEST_F(RecordIndex, NumbersAreNeverIssuedAgainAfterDeletingTheHighest) {
    auto made = add_children(3);
    RecordNumber deep = add_child(made.back());
    // The children are 2, 3 and 4, and deep is 5 under 4. The branch takes 4 and 5 away, yet the
    // header keeps 5 as the highest, so the next record is 6 and not 4.
    delete_branch(made.back());
    expect_sound();
    EXPECT_EQ(store.slot(OPEN_SLOT).header.highest, deep);
    EXPECT_EQ(add_child(ROOT_RECORD), RecordNumber(deep.value + 1));
    expect_sound();
}

TEST_F(RecordIndex, ThePageKeyTableAfterCompactionEqualsAFreshOpen) {
    auto made = add_children(55);
    // Removes records 5, 6, 7, 19 and 32 of 56. The 51 left need three pages, and the later ones
    // now begin at records 25 and 46 instead of 21 and 41, so the old keys would be wrong.
    for (int i : {3, 4, 5, 17, 30}) delete_branch(made[i]);
    expect_sound();
    EXPECT_EQ(index_file_size(), end_after_terminator());
    const PageKeyTable compacted = store.slot(OPEN_SLOT).pageKeys;
    EXPECT_EQ(compacted.pageCount(), 3);

    // A second store builds its table from the files alone, which checks the table and header that
    // the first one kept in memory through the deletions.
    RecordStore fresh(disk);
    fresh.set_base_name(OPEN_SLOT, "doc");
    ASSERT_EQ(fresh.open_document(OPEN_SLOT), 0);
    EXPECT_EQ(fresh.slot(OPEN_SLOT).pageKeys, compacted);
    EXPECT_EQ(fresh.slot(OPEN_SLOT).header, store.slot(OPEN_SLOT).header);
}

TEST_F(RecordIndex, DeletedEntriesAreFoundUntilCompacted) {
    RecordNumber child = add_child(ROOT_RECORD);
    buffer->number = child;
    // Called without removing the map item or compacting, so the entry remains with no block.
    // Lookups therefore still succeed, while load_record answers 1 instead of 0.
    ASSERT_TRUE(store.delete_record(OPEN_SLOT, *buffer));
    IndexEntry entry;
    ASSERT_TRUE(store.find_record(OPEN_SLOT, child, entry));
    EXPECT_EQ(entry.firstBlock, NO_BLOCK);
    EXPECT_EQ(store.load_record(OPEN_SLOT, child, *buffer), 1);
    EXPECT_EQ(disk.contents("doc.dat")[512], 0x00);  // its first block is marked deleted

    buffer->number = RecordNumber(99);
    EXPECT_FALSE(store.delete_record(OPEN_SLOT, *buffer));
}

TEST_F(RecordIndex, UpdateRewritesOnlyThatEntry) {
    auto made = add_children(2);
    // Root and the two children have entries 0, 1 and 2, so a successful update returns 2, the
    // index of the entry rewritten. Record 9 has no entry, and the negative result tells that
    // apart from index 0.
    EXPECT_EQ(store.update_index_entry(OPEN_SLOT, IndexEntry{made[1], made[0], BlockNumber(2)}), 2);
    IndexEntry entry;
    ASSERT_TRUE(store.find_record(OPEN_SLOT, made[1], entry));
    EXPECT_EQ(entry.parent, made[0]);
    ASSERT_TRUE(store.find_record(OPEN_SLOT, made[0], entry));
    EXPECT_EQ(entry.parent, ROOT_RECORD);
    EXPECT_LT(store.update_index_entry(OPEN_SLOT,
                                       IndexEntry{RecordNumber(9), ROOT_RECORD, BlockNumber(1)}),
              0);
}

}  // namespace
}  // namespace qn
