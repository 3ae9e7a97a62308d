// A new document's two files, byte for byte, and what create and open do around them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/file_system.h"
#include "store/document_check.h"
#include "support/unopened_store.h"
#include "tests/support/temp_dir.h"

namespace qn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::IsEmpty;

// The index of a document with just the root. Numbers are big-endian, so a small value shows in
// the last byte of its field. Two tree-map items of 6 bytes from 2056 put entry 0 at 2056 + 12 =
// 2068, and its 10 bytes put the terminator at 2078.
Bytes expected_index() {
    Bytes b(4096, 0);
    b[0] = 0x80;               // block 0 in use
    b[2051] = 1;               // highest number 1
    b[2055] = 2;               // last entry index 0, two tree-map items
    b[2059] = 1, b[2061] = 1;  // item 0: record 1, depth 0, 1 block; item 1 zero
    b[2071] = 1;               // entry 0 at 2068: record 1, parent 0, block 0
    return b;                  // terminator entry at 2078: zero
}

// The data file of the same document: eight blocks of 512 bytes and one byte more. The root fills
// block 0, with its text from byte 67. The links from byte 1 on stay zero, which means no
// continuation blocks.
Bytes expected_data() {
    Bytes b(4097, 0);
    b[0] = 0x53;
    b[62] = 1;     // record number 1 at 59
    b[67] = 0x08;  // the empty text, then its NUL
    return b;
}

// Reads through the stream buffer, so bytes that look like white space are kept. A file that
// cannot be opened gives an empty result, which then fails the comparison.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The base supplies the store, its memory disk and a buffer with no document open yet, so each
// test decides what lies on the disk before create or open runs.
class NewDocument : public ::testing::Test, public test::UnopenedStore {};

TEST_F(NewDocument, BothFilesOnDiskMatchTheLayoutByteForByte) {
    test::TempDir dir;
    PosixFileSystem posix;
    RecordStore onDisk(posix);
    onDisk.set_base_name(OPEN_SLOT, dir.path("letters"));
    ASSERT_EQ(onDisk.create_document(OPEN_SLOT, *buffer), 0);
    // Closed before the files are read back, so the comparison sees what a finished document
    // leaves on the disk.
    onDisk.close_document(OPEN_SLOT);

    EXPECT_EQ(read_file(dir.path("letters.idx")), expected_index());
    EXPECT_EQ(read_file(dir.path("letters.dat")), expected_data());
    EXPECT_THAT(check_document(posix, dir.path("letters")), IsEmpty());
}

TEST_F(NewDocument, BufferHoldsTheEmptyRootAndTheDocumentReopens) {
    ASSERT_EQ(store.create_document(OPEN_SLOT, *buffer), 0);
    EXPECT_EQ(buffer->number, ROOT_RECORD);
    EXPECT_EQ(buffer->parent, NO_RECORD);
    EXPECT_EQ(buffer->firstBlock, BlockNumber(0));
    EXPECT_EQ(buffer->textView(), "\x08");

    ASSERT_EQ(store.reopen_document(OPEN_SLOT), 0);
    // 4097 / 512 gives 8 whole blocks; the odd last byte adds none.
    EXPECT_EQ(store.slot(OPEN_SLOT).dataBlocks, 8u);
    EXPECT_EQ(store.slot(OPEN_SLOT).pageKeys.pageCount(), 1);
    // A new buffer, because the one used for the create already holds the expected text and would
    // hide a load that did nothing.
    auto loaded = std::make_unique<RecordBuffer>();
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *loaded), 0);
    EXPECT_EQ(loaded->textView(), "\x08");
    EXPECT_EQ(store.record_level(ROOT_RECORD), 1);
}

TEST_F(NewDocument, CreateOverAnExistingIndexReturns17AndCreatesNothing) {
    disk.put("doc.idx", {1, 2, 3});
    EXPECT_EQ(store.create_document(OPEN_SLOT, *buffer), EEXIST);
    EXPECT_EQ(disk.contents("doc.idx"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(disk.exists("doc.dat"));
    EXPECT_FALSE(store.slot(OPEN_SLOT).isOpen());
    EXPECT_EQ(disk.open_descriptors(), 0);
}

TEST_F(NewDocument, CreateBesideAnExistingDataFileLeavesNoNewIndexBehind) {
    disk.put("doc.dat", {9, 9});
    EXPECT_EQ(store.create_document(OPEN_SLOT, *buffer), EEXIST);
    // The failed create must not leave half a document: a stray index would make the next create
    // fail with EEXIST even after the data file was gone.
    EXPECT_FALSE(disk.exists("doc.idx"));
    EXPECT_EQ(disk.contents("doc.dat"), (Bytes{9, 9}));
    EXPECT_EQ(disk.open_descriptors(), 0);
}

TEST_F(NewDocument, OpenOfAMissingDocumentReturnsTheSystemError) {
    store.set_base_name(OPEN_SLOT, "absent");
    EXPECT_EQ(store.open_document(OPEN_SLOT), ENOENT);
    EXPECT_FALSE(store.slot(OPEN_SLOT).isOpen());

    // An index without its data file is refused the same way and leaves nothing open.
    disk.put("absent.idx", expected_index());
    EXPECT_EQ(store.open_document(OPEN_SLOT), ENOENT);
    EXPECT_EQ(disk.open_descriptors(), 0);
}

TEST_F(NewDocument, FilesThatRefuseWritesOpenReadOnlyAndStillRead) {
    // Which files refuse writes, and with which error: every case opens read-only.
    struct Case {
        const char* name;
        bool indexWritable;
        bool dataWritable;
        int error;  // EACCES from the memory disk; EROFS and EPERM injected on the first open
    };
    const Case cases[] = {
        {"both without write permission", false, false, EACCES},
        {"the data file only", true, false, EACCES},
        {"the index file only", false, true, EACCES},
        {"a read-only file system", true, true, EROFS},
        {"an operation not permitted", true, true, EPERM},
    };
    // Each round makes its own document, takes away write access, and checks that open still
    // succeeds and reads. It then gives access back and opens the same slot again, which shows
    // that the read-only state does not stick to the slot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(store.create_document(OPEN_SLOT, *buffer), 0);
        store.close_document(OPEN_SLOT);
        disk.set_writable("doc.idx", c.indexWritable);
        disk.set_writable("doc.dat", c.dataWritable);
        // The memory disk raises EACCES itself from the flags set above. The other two errors are
        // injected into the first open call alone, so that a second, read-only attempt can
        // succeed.
        if (c.error != EACCES) files.fail(FileCall::OPEN, 1, c.error);
        ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
        EXPECT_TRUE(store.slot(OPEN_SLOT).readOnly);
        auto loaded = std::make_unique<RecordBuffer>();
        EXPECT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *loaded), 0);
        EXPECT_EQ(loaded->textView(), "\x08");
        store.close_document(OPEN_SLOT);
        // Must come before the next open, which is expected to get write access.
        files.clear_fault();
        disk.set_writable("doc.idx", true);
        disk.set_writable("doc.dat", true);
        // Writable again, the same slot opens for writing.
        ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
        EXPECT_FALSE(store.slot(OPEN_SLOT).readOnly);
        store.close_document(OPEN_SLOT);
        // Both files have to go, or the create at the top of the next round would return EEXIST.
        disk.unlink("doc.idx");
        disk.unlink("doc.dat");
    }
    // Other errors stay errors.
    ASSERT_EQ(store.create_document(OPEN_SLOT, *buffer), 0);
    store.close_document(OPEN_SLOT);
    // EIO does not mean that writing is forbidden, so open must pass it on and not fall back to
    // read-only.
    files.fail(FileCall::OPEN, 1, EIO);
    EXPECT_EQ(store.open_document(OPEN_SLOT), EIO);
    EXPECT_EQ(disk.open_descriptors(), 0);
}

TEST_F(NewDocument, SecondOpenOfAnOpenSlotDoesNothing) {
    ASSERT_EQ(store.create_document(OPEN_SLOT, *buffer), 0);
    files.reset_counts();
    EXPECT_EQ(store.open_document(OPEN_SLOT), 0);
    // Not one file call: the handles and state of the open slot are kept as they are.
    EXPECT_EQ(files.calls(), 0u);
}

TEST_F(NewDocument, BothSlotsHoldTheirOwnDocuments) {
    store.set_base_name(OPEN_SLOT, "one");
    store.set_base_name(TRANSFER_SLOT, "two");
    ASSERT_EQ(store.create_document(OPEN_SLOT, *buffer), 0);
    ASSERT_EQ(store.create_document(TRANSFER_SLOT, *buffer), 0);
    store.set_wanted_child_ordinal(1);
    // Each document counts its own records: the root is 1, so the first child is 2. The lookups
    // below show that the number exists in the transfer slot and not in the other, so the slots
    // share no index.
    EXPECT_EQ(store.new_child_record(TRANSFER_SLOT, *buffer), RecordNumber(2));
    IndexEntry entry;
    EXPECT_FALSE(store.find_record(OPEN_SLOT, RecordNumber(2), entry));
    EXPECT_TRUE(store.find_record(TRANSFER_SLOT, RecordNumber(2), entry));
    store.close_document(TRANSFER_SLOT);
    EXPECT_TRUE(store.slot(OPEN_SLOT).isOpen());
    EXPECT_FALSE(store.slot(TRANSFER_SLOT).isOpen());
}

}  // namespace
}  // namespace qn
