// Deleting many records at once leaves the files byte for byte as deleting them one by one,
// with fewer file calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/store_fixture.h"

namespace qn {
namespace {

using Bytes = MemoryFileSystem::Bytes;

// The fixture's document copied onto a disk of its own, opened there.
struct Copy {
    MemoryFileSystem disk;
    FaultFileSystem files{disk};
    RecordStore store{files};
    Copy(const MemoryFileSystem& from) {
        disk.put("doc.idx", from.contents("doc.idx"));
        disk.put("doc.dat", from.contents("doc.dat"));
        store.set_base_name(OPEN_SLOT, "doc");
        EXPECT_EQ(store.open_document(OPEN_SLOT), 0);
        files.reset_counts();
    }
};

class DeleteRecords : public test::StoreFixture {
  protected:
    // Root children a (with a chain of 30 below it) and b; several records span blocks, some
    // of them not adjacent, so spans and pages of every shape occur.
    void SetUp() override {
        a = add_child(ROOT_RECORD);
        b = add_child(ROOT_RECORD);
        chain = add_chain(a, 30);
        set_body(chain[3], std::string(1200, 'x'));
        set_body(b, std::string(600, 'y'));
        set_body(chain[20], std::string(2000, 'z'));
        store.close_document(OPEN_SLOT);
    }
    RecordNumber a, b;
    std::vector<RecordNumber> chain;
};

TEST_F(DeleteRecords, ARunLeavesTheSameBytesAsOneByOne) {
    // Out of order, with repeats, an absent number and one already deleted: 18 distinct
    // records of the index.
    std::vector<RecordNumber> doomed = {chain[20], a, chain[0], chain[3], b, chain[3]};
    for (int i = 4; i < 30; i += 2) doomed.push_back(chain[i]);
    doomed.push_back(RecordNumber(999));

    Copy single(disk);
    Copy batch(disk);
    auto buffer = std::make_unique<RecordBuffer>();
    buffer->number = chain[5];
    ASSERT_TRUE(single.store.delete_record(OPEN_SLOT, *buffer));
    ASSERT_TRUE(batch.store.delete_record(OPEN_SLOT, *buffer));
    single.files.reset_counts();
    batch.files.reset_counts();
    doomed.push_back(chain[5]);

    for (RecordNumber n : doomed) {
        buffer->number = n;
        single.store.delete_record(OPEN_SLOT, *buffer);
    }
    EXPECT_EQ(batch.store.delete_records(OPEN_SLOT, doomed), 18);
    EXPECT_EQ(batch.disk.contents("doc.idx"), single.disk.contents("doc.idx"));
    EXPECT_EQ(batch.disk.contents("doc.dat"), single.disk.contents("doc.dat"));
    EXPECT_EQ(batch.store.slot(OPEN_SLOT).blockMap, single.store.slot(OPEN_SLOT).blockMap);
    EXPECT_LT(batch.files.calls() * 2, single.files.calls());
}

TEST_F(DeleteRecords, TheLastEntryKeepsItsTerminatorWhenTheIndexEndsThere) {
    // An index cut right after its last entry reads its terminator as zero; a deletion writes
    // the terminator out, whichever way it is made.
    Bytes idx = disk.contents("doc.idx");
    const IndexHeader h = store.slot(OPEN_SLOT).header;
    idx.resize(2056 + 6u * h.mapItemCount + 10u * (h.lastEntryIndex + 1));
    disk.put("doc.idx", idx);
    const RecordNumber last = chain.back();

    Copy single(disk);
    Copy batch(disk);
    auto buffer = std::make_unique<RecordBuffer>();
    buffer->number = last;
    ASSERT_TRUE(single.store.delete_record(OPEN_SLOT, *buffer));
    ASSERT_EQ(
        batch.store.delete_records(OPEN_SLOT, std::vector<RecordNumber>{chain[29], chain[28]}), 2);
    buffer->number = chain[28];
    ASSERT_TRUE(single.store.delete_record(OPEN_SLOT, *buffer));
    EXPECT_EQ(batch.disk.contents("doc.idx"), single.disk.contents("doc.idx"));
    EXPECT_EQ(single.disk.contents("doc.idx").size(), idx.size() + 10);
    EXPECT_EQ(batch.disk.contents("doc.dat"), single.disk.contents("doc.dat"));
}

TEST_F(DeleteRecords, AWholeBranchThenItsItemsAndCompactionLeaveASoundDocument) {
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
    std::vector<RecordNumber> branch = {a};
    branch.insert(branch.end(), chain.begin(), chain.end());
    files.reset_counts();
    EXPECT_EQ(store.delete_records(OPEN_SLOT, branch), 31);
    // Two index pages, one span of adjacent first blocks and the scattered ones, the map; then
    // the commit: the old bytes of each, the journal written and synced, each written in place,
    // both files synced, the journal invalidated.
    EXPECT_LE(files.calls(), 24u);
    MapPosition at = store.find_map_position(OPEN_SLOT, a, MAP_SELF);
    store.remove_map_items(OPEN_SLOT, at, 31);
    store.compact_index(31);
    children[ROOT_RECORD] = {b};
    set_body(ROOT_RECORD, "");
    expect_sound();
    EXPECT_EQ(store.allocate_block(OPEN_SLOT, true), BlockNumber(1));  // a's block, free again
}

}  // namespace
}  // namespace qn
