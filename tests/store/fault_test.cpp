// Failed reads and writes of the document files end in StoreFatalError with the failing step's
// diagnostic and the system's description of the error; writes that come back short go on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "store/diagnostics.h"
#include "store/store_error.h"
#include "support/store_fixture.h"
#include "support/unopened_store.h"

namespace qn {
namespace {

using test::StoreFixture;

class Faults : public StoreFixture {
  public:
    void save_root(int length) {
        ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
        buffer->setText("\x08" + std::string(length - 1, 'q'));
        store.save_record(OPEN_SLOT, *buffer);
    }
    RecordNumber new_child() {
        EXPECT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
        store.set_wanted_child_ordinal(1);
        return store.new_child_record(OPEN_SLOT, *buffer);
    }
};

struct FaultCase {
    const char* name;
    std::function<void(Faults&)> before;  // brings the document into shape, unfaulted
    FileCall call;
    int nth;
    int error;
    std::function<void(Faults&)> step;  // the faulted step
    const char* message;
};

class FaultTable : public Faults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTable, EndsWithItsDiagnostic) {
    const FaultCase& c = GetParam();
    if (c.before) c.before(*this);
    files.fail(c.call, c.nth, c.error);
    try {
        c.step(*this);
        ADD_FAILURE() << "no fatal error";
    } catch (const StoreFatalError& e) {
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.error(), c.error);
    }
}

const auto nothing = std::function<void(Faults&)>{};
// The root saved with 1000 bytes: it grows to two blocks, or is saved again at that size.
void save_two_blocks(Faults& f) {
    f.save_root(1000);
}
void lookup(Faults& f) {
    IndexEntry e;
    f.store.find_record(OPEN_SLOT, ROOT_RECORD, e);
}
void load(Faults& f) {
    f.store.load_record(OPEN_SLOT, ROOT_RECORD, *f.buffer);
}
void child(Faults& f) {
    f.new_child();
}
// Another program has put the files anew under their names: the reopen reads them.
void put_anew(Faults& f) {
    for (const char* name : {"doc.idx", "doc.dat"}) f.disk.put(name, f.disk.contents(name));
}
void reopen(Faults& f) {
    f.store.reopen_document(OPEN_SLOT);
}
void nine_blocks(Faults& f) {
    f.save_root(8 * 511);
}
// Two children, the first deleted and its item removed: compaction must move the second.
void delete_first_of_two(Faults& f) {
    RecordNumber n = f.new_child();
    f.new_child();
    f.buffer->number = n;
    f.store.delete_record(OPEN_SLOT, *f.buffer);
    f.store.remove_map_items(OPEN_SLOT, f.store.find_map_position(OPEN_SLOT, n, MAP_SELF), 1);
}
void delete_record_two(Faults& f) {
    f.buffer->number = RecordNumber(2);
    f.store.delete_record(OPEN_SLOT, *f.buffer);
}
void compact_only(Faults& f) {
    f.store.compact_index(1);
}
void compact(Faults& f) {
    RecordNumber n = f.new_child();
    f.buffer->number = n;
    f.store.delete_record(OPEN_SLOT, *f.buffer);
    f.store.remove_map_items(OPEN_SLOT, MapPosition(1), 1);
    f.files.fail(FileCall::FTRUNCATE, 1, EIO);
    f.store.compact_index(1);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FaultTable,
    ::testing::Values(
        // A change goes out at its commit: the journal, the files in place, the syncs.
        FaultCase{"JournalWrite", nothing, FileCall::PWRITE, 1, ENOSPC, save_two_blocks,
                  "Journal: : No space left on device"},
        FaultCase{"JournalSync", nothing, FileCall::FDATASYNC, 1, EIO, save_two_blocks,
                  "Journal: : Input/output error"},
        FaultCase{"IndexInPlace", nothing, FileCall::PWRITE, 2, EIO, save_two_blocks,
                  "Writing the index file: : Input/output error"},
        // Saved again at the same size: only the data file changes.
        FaultCase{"DataInPlace", save_two_blocks, FileCall::PWRITE, 2, ENOSPC, save_two_blocks,
                  "Writing the data file: : No space left on device"},
        FaultCase{"Sync", nothing, FileCall::FDATASYNC, 2, EIO, save_two_blocks,
                  "Sync: : Input/output error"},
        FaultCase{"JournalInvalidation", nothing, FileCall::PWRITE, 5, EIO, save_two_blocks,
                  "Journal: : Input/output error"},
        FaultCase{"LookupPage", nothing, FileCall::PREAD, 1, EIO, lookup,
                  "Read Value: : Input/output error"},
        FaultCase{"FirstBlockRead", nothing, FileCall::PREAD, 2, EIO, load,
                  "New Value: : Input/output error"},
        FaultCase{"ChildInPlace", nothing, FileCall::PWRITE, 2, EIO, child,
                  "Writing the index file: : Input/output error"},
        FaultCase{"BlockMapRead", put_anew, FileCall::PREAD, 1, EIO, reopen,
                  "Findex_file: : Input/output error"},
        FaultCase{"HeaderRead", put_anew, FileCall::PREAD, 2, EIO, reopen,
                  "Read from Index file record number: : Input/output error"},
        FaultCase{"PageKeysRead", put_anew, FileCall::PREAD, 3, EIO, reopen,
                  "Read Value: : Input/output error"},
        // The block map and the tree-map item, then the data file with its growth.
        FaultCase{"GrowthInPlace", nothing, FileCall::PWRITE, 4, ENOSPC, nine_blocks,
                  "Writing the data file: : No space left on device"},
        FaultCase{"CompactionCut", nothing, FileCall::PWRITE, 1000, EIO, compact,
                  "Writing the index file: : Input/output error"},
        FaultCase{"CompactionRead", delete_first_of_two, FileCall::PREAD, 2, EIO, compact_only,
                  "Read Value: : Input/output error"},
        FaultCase{"CompactionInPlace", delete_first_of_two, FileCall::PWRITE, 2, ENOSPC,
                  compact_only, "Writing the index file: : No space left on device"},
        // After the index entry and the block map: the first block's deleted header.
        FaultCase{"DeletedHeaderInPlace", child, FileCall::PWRITE, 4, EIO, delete_record_two,
                  "Writing the data file: : Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk that fills up while the data file must grow ends the run, and the document stays as
// it was last saved: no new head on an old chain, no half-made record, no partial growth.
struct GrowthCase {
    const char* name;
    FileCall call;
    int error;
    FaultFileSystem::Fault fault;
    std::function<void(Faults&)> step;
};

constexpr auto DISK_FULL = FaultFileSystem::Fault::DISK_FULL;
constexpr auto ERROR = FaultFileSystem::Fault::ERROR;

class GrowthFaults : public Faults, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowthFaults, LeaveTheDocumentAsLastSaved) {
    const GrowthCase& c = GetParam();
    save_root(8 * 511 - 100);  // blocks 0 to 7: the whole new data file
    const std::string saved = text_of(ROOT_RECORD);
    const auto index = disk.contents("doc.idx");
    const auto data = disk.contents("doc.dat");
    files.fail(c.call, 1, c.error, c.fault, /*repeat=*/true);
    EXPECT_THROW(c.step(*this), StoreFatalError);
    files.clear_fault();
    EXPECT_EQ(disk.contents("doc.idx"), index);
    EXPECT_EQ(disk.contents("doc.dat").size(), data.size());

    RecordStore again(disk);
    again.set_base_name(OPEN_SLOT, "doc");
    ASSERT_EQ(again.open_document(OPEN_SLOT), 0);
    ASSERT_EQ(again.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    EXPECT_EQ(buffer->textView(), saved);
    again.close_document(OPEN_SLOT);
    expect_sound();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GrowthFaults,
    ::testing::Values(GrowthCase{"SaveOnAFullDisk", FileCall::PWRITE, ENOSPC, DISK_FULL,
                                 nine_blocks},
                      GrowthCase{"SaveFailingWrites", FileCall::PWRITE, EIO, ERROR, nine_blocks},
                      GrowthCase{"ChildOnAFullDisk", FileCall::PWRITE, ENOSPC, DISK_FULL, child}),
    [](const auto& info) { return std::string(info.param.name); });

// A save ends by opening the files again; when that fails (the files moved, removed or made
// unreadable meanwhile) the save's data is in the files, and the slot stays open on them.
struct ReopenCase {
    const char* name;
    FileCall call;
    int nth;  // counted from the save's commit, which reads the old bytes of the first block
    int error;
    bool fatal;  // a failed read ends the run; a failed open is the save's result
};
// A failed read at the reopen: AReopenOfFilesPutAnewReadsThemAndAFailedReadIsFatal.

class ReopenFaults : public Faults, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopenFaults, KeepTheSlotOpenOnTheFilesItHad) {
    const ReopenCase& c = GetParam();
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    // Still one block: the save itself neither opens nor reads, so the fault hits its reopen.
    const std::string text = "\x08" + std::string(300, 'k');
    buffer->setText(text);
    files.fail(c.call, c.nth, c.error);
    if (c.fatal) {
        try {
            store.save_record(OPEN_SLOT, *buffer);
            ADD_FAILURE() << "no fatal error";
        } catch (const StoreFatalError& e) {
            EXPECT_EQ(e.diagnostic(), diag::BLOCK_MAP_READ);
        }
    } else {
        EXPECT_EQ(store.save_record(OPEN_SLOT, *buffer), c.error);
    }
    files.clear_fault();
    ASSERT_TRUE(store.slot(OPEN_SLOT).isOpen());
    EXPECT_EQ(disk.open_descriptors(), 3) << "descriptors of the failed open were left open";

    // The old descriptors still read and write the document.
    EXPECT_EQ(text_of(ROOT_RECORD), text);
    EXPECT_EQ(add_child(ROOT_RECORD), RecordNumber(2));
    expect_sound();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReopenFaults,
    ::testing::Values(ReopenCase{"IndexFileGone", FileCall::OPEN, 1, ENOENT, false},
                      ReopenCase{"IndexFileUnreadable", FileCall::OPEN, 1, EACCES, false},
                      ReopenCase{"DataFileGone", FileCall::OPEN, 2, ENOENT, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Files put anew under the names are read at the reopen; a failed read there ends the run with
// the slot still on the files it had, the save in them.
TEST_F(Faults, AReopenOfFilesPutAnewReadsThemAndAFailedReadIsFatal) {
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    const std::string text = "\x08" + std::string(300, 'k');
    buffer->setText(text);
    put_anew(*this);
    files.fail(FileCall::PREAD, 2, EIO);  // the commit's read of the old bytes, then the block map
    try {
        store.save_record(OPEN_SLOT, *buffer);
        ADD_FAILURE() << "no fatal error";
    } catch (const StoreFatalError& e) {
        EXPECT_EQ(e.diagnostic(), diag::BLOCK_MAP_READ);
    }
    files.clear_fault();
    ASSERT_TRUE(store.slot(OPEN_SLOT).isOpen());
    EXPECT_EQ(disk.open_descriptors(), 3) << "descriptors of the failed open were left open";
    EXPECT_EQ(text_of(ROOT_RECORD), text);
}

TEST(CreateFaults, AFailedZeroFillLeavesNoFileBehind) {
    // The journal, the index fill, the header, the data fill, the journal's invalidation.
    for (int nth : {1, 2, 3, 8, 10}) {
        test::UnopenedStore u;
        u.files.fail(FileCall::PWRITE, nth, ENOSPC);
        EXPECT_THROW(u.store.create_document(OPEN_SLOT, *u.buffer), StoreFatalError) << nth;
        EXPECT_FALSE(u.disk.exists("doc.idx")) << nth;
        EXPECT_FALSE(u.disk.exists("doc.dat")) << nth;
        EXPECT_FALSE(u.disk.exists("doc.jnl")) << nth;
        EXPECT_EQ(u.disk.open_descriptors(), 0);
    }
}

TEST(CreateFaults, TheZeroFillDiagnostic) {
    test::UnopenedStore u;
    u.files.fail(FileCall::PWRITE, 2, ENOSPC);  // after the journal
    try {
        u.store.create_document(OPEN_SLOT, *u.buffer);
        ADD_FAILURE();
    } catch (const StoreFatalError& e) {
        EXPECT_STREQ(e.what(), "1!: No space left on device");
    }
}

TEST_F(Faults, ShortWritesAreCompletedAndLeaveTheSameFiles) {
    test::UnopenedStore clean;
    ASSERT_EQ(clean.store.create_document(OPEN_SLOT, *clean.buffer), 0);

    files.fail(FileCall::PWRITE, 1, 0, FaultFileSystem::Fault::SHORT_WRITE, /*repeat=*/true);
    for (RecordStore* s : {&store, &clean.store}) {
        RecordBuffer& b = s == &store ? *buffer : *clean.buffer;
        ASSERT_EQ(s->load_record(OPEN_SLOT, ROOT_RECORD, b), 0);
        s->set_wanted_child_ordinal(1);
        ASSERT_EQ(s->new_child_record(OPEN_SLOT, b), RecordNumber(2));
        ASSERT_EQ(s->load_record(OPEN_SLOT, ROOT_RECORD, b), 0);
        b.setText("2\x03\x04\x08" + std::string(3000, 'w'));
        ASSERT_EQ(s->save_record(OPEN_SLOT, b), 0);
    }
    files.clear_fault();
    EXPECT_EQ(disk.contents("doc.idx"), clean.disk.contents("doc.idx"));
    EXPECT_EQ(disk.contents("doc.dat"), clean.disk.contents("doc.dat"));
    expect_sound();
}

// The caller may go on after a failed change (to write a rescue file, say): the buffer still
// names only the blocks the rolled-back block map gives it, so saving it again is sound.
TEST_F(Faults, AFailedSaveLeavesTheBufferFitForTheNextSave) {
    for (FileCall call : {FileCall::PWRITE, FileCall::FDATASYNC}) {
        SCOPED_TRACE(static_cast<int>(call));
        ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
        const int blocks = buffer->blockCount();
        buffer->setText("\x08" + std::string(1000 * blocks, 'g'));  // grows by two blocks or more
        files.fail(call, 2, EIO);                                   // after the journal: in place
        EXPECT_THROW(store.save_record(OPEN_SLOT, *buffer), StoreFatalError);
        files.clear_fault();
        EXPECT_EQ(buffer->blockCount(), blocks);
        expect_sound();
        ASSERT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
        expect_sound();
        EXPECT_EQ(text_of(ROOT_RECORD), "\x08" + std::string(1000 * blocks, 'g'));
    }
}

TEST_F(Faults, AWriteThatMakesNoProgressCountsAsAFullDisk) {
    files.fail(FileCall::PWRITE, 2, 0, FaultFileSystem::Fault::NO_PROGRESS);  // after the journal
    try {
        IndexHeader h = store.slot(OPEN_SLOT).header;
        h.highest = RecordNumber(7);
        store.write_index_header(OPEN_SLOT, h);
        ADD_FAILURE();
    } catch (const StoreFatalError& e) {
        EXPECT_STREQ(e.what(), "Writing the index file: : No space left on device");
    }
}

}  // namespace
}  // namespace qn
