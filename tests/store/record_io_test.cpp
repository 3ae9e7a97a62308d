// Loading and saving records: block counts, chains that grow and shrink, a full file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/data_layout.h"
#include "support/store_fixture.h"

namespace qn {
namespace {

using test::StoreFixture;

class RecordIo : public StoreFixture {
  protected:
    // A text of `length` bytes: the body mark and a pattern that shows misplaced bytes.
    static std::string text_of_length(int length) {
        std::string t = "\x08";
        for (int i = 1; i < length; ++i) t += static_cast<char>('a' + i % 26);
        return t;
    }
    void save_root(const std::string& text) {
        ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
        buffer->setText(text);
        ASSERT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
    }
    bool block_used(int b) { return store.slot(OPEN_SLOT).blockMap[b / 8] & (0x80 >> (b % 8)); }
};

struct LengthCase {
    int length;
    int blocks;
};

class TextLength : public RecordIo, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(TextLength, TakesItsBlocksAndReadsBackUnchanged) {
    const std::string text = text_of_length(GetParam().length);
    save_root(text);
    expect_sound();
    auto loaded = std::make_unique<RecordBuffer>();
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *loaded), 0);
    EXPECT_EQ(loaded->textView(), text);
    EXPECT_EQ(loaded->blockCount(), GetParam().blocks);
    EXPECT_EQ(store.read_map_item(OPEN_SLOT, MapPosition(0)).blocks, GetParam().blocks);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TextLength,
                         ::testing::Values(LengthCase{1, 1}, LengthCase{444, 1}, LengthCase{445, 2},
                                           LengthCase{955, 2}, LengthCase{956, 3},
                                           LengthCase{1466, 3}, LengthCase{1467, 4},
                                           LengthCase{15098, 30}));

TEST_F(RecordIo, A445ByteTextPutsItsNulAloneIntoTheContinuationBlock) {
    save_root(text_of_length(445));
    const auto& dat = disk.contents("doc.dat");
    EXPECT_EQ(dat[511], static_cast<std::uint8_t>('a' + 444 % 26));  // the first block is full
    ASSERT_TRUE(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer) == 0);
    const int b = buffer->continuation[0].value;
    EXPECT_EQ(b, 1);
    EXPECT_EQ(dat[b * 512], 0x00);      // continuation marker
    EXPECT_EQ(dat[b * 512 + 1], 0x00);  // the NUL
    EXPECT_EQ(dat[2], 1);               // the list in the first block names block 1
}

TEST_F(RecordIo, ShrinkingFromThreeBlocksToOneFreesTwo) {
    save_root(text_of_length(1000));
    ASSERT_TRUE(block_used(1) && block_used(2));
    files.reset_counts();
    save_root(text_of_length(10));
    expect_sound();
    EXPECT_FALSE(block_used(1));
    EXPECT_FALSE(block_used(2));
    EXPECT_EQ(store.read_map_item(OPEN_SLOT, MapPosition(0)).blocks, 1);
    EXPECT_EQ(disk.contents("doc.idx")[0], 0x80);  // the map on disk agrees
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    EXPECT_EQ(buffer->continuation[0], BlockNumber(0));
    EXPECT_EQ(store.allocate_block(OPEN_SLOT, true), BlockNumber(1));  // lowest free again
}

TEST_F(RecordIo, ScatteredChainsReadAndWriteInListOrder) {
    save_root(text_of_length(900));  // blocks 0, 1
    RecordNumber a = add_child(ROOT_RECORD);
    set_body(ROOT_RECORD, text_of_length(1300).substr(1));  // root: 0, 1, 3
    RecordNumber b = add_child(ROOT_RECORD);
    set_body(ROOT_RECORD, text_of_length(2400).substr(1));  // root: 0, 1, 3, 5, 6
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    EXPECT_EQ(buffer->blockCount(), 5);
    EXPECT_EQ(buffer->continuation[1], BlockNumber(3));
    EXPECT_EQ(text_of(ROOT_RECORD), test::record_text({a, b}, text_of_length(2400).substr(1)));
    expect_sound();
}

TEST_F(RecordIo, PartlyFullSaveStoresAShortenedTextAndRaisesFileFull) {
    // Leave only one block free.
    std::vector<BlockNumber> taken;
    for (BlockNumber b; (b = store.allocate_block(OPEN_SLOT, true)) != NO_BLOCK;)
        taken.push_back(b);
    store.free_block(OPEN_SLOT, taken.back());
    taken.pop_back();
    store.clear_file_full();

    const std::string text = text_of_length(1200);  // needs three blocks, gets two
    save_root(text);
    EXPECT_TRUE(store.file_full());
    auto loaded = std::make_unique<RecordBuffer>();
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *loaded), 0);
    EXPECT_EQ(loaded->textView(), text.substr(0, 445 + 511));
    EXPECT_EQ(store.read_map_item(OPEN_SLOT, MapPosition(0)).blocks, 2);
    // The blocks taken above belong to no record: the one thing wrong with the document.
    EXPECT_THAT(check_document(disk, "doc"),
                ::testing::ElementsAre(::testing::HasSubstr("belonging to no record")));

    // With the blocks free again the cut text, which lost its NUL, is still a sound record.
    for (BlockNumber b : taken) store.free_block(OPEN_SLOT, b);
    store.write_block_map(OPEN_SLOT);
    expect_sound();
    // And now the whole text fits.
    save_root(text);
    EXPECT_EQ(text_of(ROOT_RECORD), text);
    expect_sound();
    // A shrinking save clears the flag.
    store.allocate_block(OPEN_SLOT, true);
    save_root(text_of_length(3));
    EXPECT_FALSE(store.file_full());
}

TEST_F(RecordIo, BlockZeroIsNeverAContinuationBlock) {
    // Another writer may keep the root elsewhere and leave block 0 free; a 0 in the list would
    // end the chain there.
    store.close_document(OPEN_SLOT);
    auto idx = disk.contents("doc.idx");
    auto dat = disk.contents("doc.dat");
    std::copy(dat.begin(), dat.begin() + 512, dat.begin() + 3 * 512);
    std::fill(dat.begin(), dat.begin() + 512, 0);
    idx[0] = 0x10;      // block 3 in use, block 0 free
    idx[2068 + 9] = 3;  // the root's first block
    disk.put("doc.idx", idx);
    disk.put("doc.dat", dat);
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
    expect_sound();

    const std::string text = text_of_length(1200);
    save_root(text);
    EXPECT_EQ(text_of(ROOT_RECORD), text);
    EXPECT_EQ(buffer->continuation[0], BlockNumber(1));
    EXPECT_EQ(buffer->continuation[1], BlockNumber(2));
    EXPECT_FALSE(block_used(0));
    expect_sound();
    // A first block may be block 0.
    store.set_wanted_child_ordinal(1);
    EXPECT_EQ(store.new_child_record(OPEN_SLOT, *buffer), RecordNumber(2));
    EXPECT_EQ(buffer->firstBlock, BlockNumber(0));
}

TEST_F(RecordIo, AFullFileRefusesANewChildAndChangesNothing) {
    while (store.allocate_block(OPEN_SLOT, true) != NO_BLOCK) {
    }
    store.clear_file_full();
    const auto indexBefore = disk.contents("doc.idx");
    store.set_wanted_child_ordinal(1);
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    EXPECT_EQ(store.new_child_record(OPEN_SLOT, *buffer), NO_RECORD);
    EXPECT_TRUE(store.file_full());
    EXPECT_EQ(disk.contents("doc.idx"), indexBefore);
}

TEST_F(RecordIo, TheDataFileGrowsIn4096ByteSteps) {
    EXPECT_EQ(disk.contents("doc.dat").size(), 4097u);
    save_root(text_of_length(8 * 511));  // nine blocks: block 8 is past the new file
    EXPECT_EQ(disk.contents("doc.dat").size(), 4097u + 4096u);
    EXPECT_EQ(store.slot(OPEN_SLOT).dataBlocks, 16u);
    save_root(text_of_length(15098));
    EXPECT_EQ(disk.contents("doc.dat").size(), 4097u + 3 * 4096u);
    expect_sound();
}

TEST_F(RecordIo, TextsLongerThanTheStoreHoldsAreCut) {
    save_root(text_of_length(15099));
    EXPECT_EQ(text_of(ROOT_RECORD), text_of_length(15098));
    expect_sound();
}

TEST_F(RecordIo, LoadingAnAbsentNumberLeavesTheBufferAsItWas) {
    buffer->setText("keep");
    buffer->number = RecordNumber(77);
    EXPECT_EQ(store.load_record(OPEN_SLOT, RecordNumber(2), *buffer), 1);
    EXPECT_EQ(store.load_record(OPEN_SLOT, NO_RECORD, *buffer), 1);
    EXPECT_EQ(store.load_record_head(RecordNumber(2), *buffer), 1);
    EXPECT_EQ(buffer->textView(), "keep");
    EXPECT_EQ(buffer->number, RecordNumber(77));
}

TEST_F(RecordIo, LoadingTheHeadReadsOnlyTheFirstBlock) {
    save_root(text_of_length(1000));
    files.reset_counts();
    ASSERT_EQ(store.load_record_head(ROOT_RECORD, *buffer), 0);
    EXPECT_EQ(buffer->textView(), text_of_length(445));
    EXPECT_EQ(buffer->blockCount(), 3);
    EXPECT_EQ(files.calls(FileCall::PREAD), 2u);  // the index page and the first block
}

TEST_F(RecordIo, AContiguousChainLoadsInThreeReads) {
    save_root(text_of_length(15098));
    files.reset_counts();
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    EXPECT_EQ(files.calls(), 3u);  // index page, first block, the 29 blocks after it
}

TEST_F(RecordIo, SaveEndsWithBothFilesReopened) {
    const int indexFd = store.slot(OPEN_SLOT).indexHandle;
    const int dataFd = store.slot(OPEN_SLOT).dataHandle;
    save_root(text_of_length(20));
    EXPECT_NE(store.slot(OPEN_SLOT).indexHandle, indexFd);
    EXPECT_NE(store.slot(OPEN_SLOT).dataHandle, dataFd);
    EXPECT_EQ(disk.open_descriptors(), 3);  // the two files and the journal
}

}  // namespace
}  // namespace qn
