// Every kind of change survives a crash at any point: the process dies after its k-th write or
// cut, the disk keeps what was synced plus all, none or a random part (sector by sector) of the
// rest, and the next open finds the document byte for byte as before or as after the change.
// The same with a failing write or sync at every point: the change is reported, and the
// document is as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/document_check.h"
#include "store/journal.h"
#include "store/store_error.h"
#include "support/store_fixture.h"

namespace qn {
namespace {

using Bytes = MemoryFileSystem::Bytes;
using Survival = FaultFileSystem::Survival;

// A document with a small tree: root 1 with children 2 and 3, record 4 under 2.
struct Scene final : test::StoreFixture {
    Scene() {
        add_child(ROOT_RECORD);
        add_child(ROOT_RECORD);
        add_child(RecordNumber(2));
        set_body(RecordNumber(3), std::string(3000, 'c'));  // 7 blocks
    }
    void TestBody() override {}
};

std::string pattern(int length, char from) {
    std::string t;
    for (int i = 0; i < length; ++i) t += static_cast<char>(from + i % 23);
    return t;
}

void save(RecordStore& store, RecordBuffer& b, RecordNumber n, const std::string& text) {
    if (store.load_record(OPEN_SLOT, n, b) != 0) throw std::logic_error("no such record");
    b.setText(text);
    store.save_record(OPEN_SLOT, b);
}

// Link creation as the tree commands compose it: the child, then the parent with its new link.
void make_link(RecordStore& store, RecordBuffer& b) {
    auto op = store.begin_operation(OPEN_SLOT);
    store.load_record(OPEN_SLOT, RecordNumber(4), b);
    store.set_wanted_child_ordinal(1);
    const RecordNumber child = store.new_child_record(OPEN_SLOT, b);
    save(store, b, RecordNumber(4), test::record_text({child}, "four"));
    op.commit();
}

// Branch deletion: record 2 and its child 4, their items, the index compacted, the root's link.
void delete_branch(RecordStore& store, RecordBuffer& b) {
    auto op = store.begin_operation(OPEN_SLOT);
    const std::vector<RecordNumber> doomed = {RecordNumber(2), RecordNumber(4)};
    store.delete_records(OPEN_SLOT, doomed);
    store.remove_map_items(OPEN_SLOT, MapPosition(1), 2);
    store.compact_index(2);
    save(store, b, ROOT_RECORD, test::record_text({RecordNumber(3)}, ""));
    op.commit();
}

// A branch move: record 4 from under 2 to under 3, with both link lists and its parent field.
void move_branch(RecordStore& store, RecordBuffer& b) {
    auto op = store.begin_operation(OPEN_SLOT);
    store.load_record(OPEN_SLOT, RecordNumber(3), b);
    store.move_branch_in_map(OPEN_SLOT, RecordNumber(3), RecordNumber(4), 0, b.text);
    store.load_record(OPEN_SLOT, RecordNumber(4), b);
    b.parent = RecordNumber(3);
    store.save_record(OPEN_SLOT, b);
    store.update_index_entry(OPEN_SLOT, IndexEntry{RecordNumber(4), RecordNumber(3), b.firstBlock});
    save(store, b, RecordNumber(2), test::record_text({}, ""));
    save(store, b, RecordNumber(3), test::record_text({RecordNumber(4)}, std::string(3000, 'c')));
    op.commit();
}

// A branch copy as the duplication writes it: the target made under 3, its text, the copies
// below it at once (one of 7 blocks, past the end of the data file), and 3's new link.
void copy_branch(RecordStore& store, RecordBuffer& b) {
    auto op = store.begin_operation(OPEN_SLOT);
    store.load_record(OPEN_SLOT, RecordNumber(3), b);
    store.set_wanted_child_ordinal(1);
    const RecordNumber target = store.new_child_record(OPEN_SLOT, b);
    save(store, b, target, test::record_text({RecordNumber(6), RecordNumber(7)}, "copied"));
    const std::string big = "\x08" + pattern(3200, 'f');
    const NewRecord copies[] = {{target, 3, big}, {target, 3, "\x08small"}};
    const MapPosition at = store.find_map_position(OPEN_SLOT, target, MAP_SELF);
    store.append_records(OPEN_SLOT, at + 1, copies);
    save(store, b, RecordNumber(3), test::record_text({target}, std::string(3000, 'c')));
    op.commit();
}

void create_other(RecordStore& store, RecordBuffer& b) {
    store.set_base_name(TRANSFER_SLOT, "new");
    store.create_document(TRANSFER_SLOT, b);
}

struct ChangeCase {
    const char* name;
    std::function<void(RecordStore&, RecordBuffer&)> step;
    const char* document = "doc";
    bool whole = true;  // a change a command makes: the result passes the checker
    std::function<void(RecordStore&, RecordBuffer&)> prepare = {};  // before the change
};

// Record 4 deleted with its item and its link, its index entry left for a compaction.
void delete_leaving_the_entry(RecordStore& store, RecordBuffer& b) {
    b.number = RecordNumber(4);
    store.delete_record(OPEN_SLOT, b);
    store.remove_map_items(OPEN_SLOT, MapPosition(2), 1);
    save(store, b, RecordNumber(2), test::record_text({}, ""));
}

const ChangeCase CHANGES[] = {
    {"SaveSameSize",
     [](RecordStore& s, RecordBuffer& b) { save(s, b, RecordNumber(4), "\x08xy"); }},
    // Blocks 4 to 10: past the 8 blocks of the data file, which grows.
    {"SaveGrowsTheFile",
     [](RecordStore& s, RecordBuffer& b) {
         save(s, b, RecordNumber(4), "\x08" + pattern(3200, 'a'));
     }},
    {"SaveShrinks",
     [](RecordStore& s, RecordBuffer& b) {
         save(s, b, RecordNumber(3), "\x08" + pattern(600, 'k'));
     }},
    {"SaveGrowsTo30Blocks",
     [](RecordStore& s, RecordBuffer& b) {
         save(s, b, RecordNumber(2), test::record_text({RecordNumber(4)}, pattern(15000, 'A')));
     }},
    {"NewChild",
     [](RecordStore& s, RecordBuffer& b) {
         s.load_record(OPEN_SLOT, ROOT_RECORD, b);
         s.set_wanted_child_ordinal(1);
         s.new_child_record(OPEN_SLOT, b);
     },
     "doc", false},
    {"DeleteRecord",
     [](RecordStore& s, RecordBuffer& b) {
         b.number = RecordNumber(3);
         s.delete_record(OPEN_SLOT, b);
     },
     "doc", false},
    {"LinkCreation", make_link},
    {"BranchDeletion", delete_branch},
    {"BranchMove", move_branch},
    {"BranchCopy", copy_branch},
    {"DocumentCreation", create_other, "new"},
    {"IndexCompaction", [](RecordStore& s, RecordBuffer&) { s.compact_index(1); }, "doc", true,
     delete_leaving_the_entry},
    // Records 2 and 4 swap places in the tree map, the depth of the run changing.
    {"TreeMapMove",
     [](RecordStore& s, RecordBuffer&) {
         s.move_map_items(OPEN_SLOT, MapPosition(4), MapPosition(1), 2, 1);
     },
     "doc", false},
};

struct Files {
    std::optional<Bytes> index;  // nullopt: the file is not there
    std::optional<Bytes> data;
    friend bool operator==(const Files&, const Files&) = default;
};

Files files_of(MemoryFileSystem& disk, const std::string& name) {
    Files f;
    if (disk.exists(name + ".idx")) f.index = disk.contents(name + ".idx");
    if (disk.exists(name + ".dat")) f.data = disk.contents(name + ".dat");
    return f;
}

// What the next run finds: the disk after the crash, opened (which plays a hot journal back).
Files after_reopen(MemoryFileSystem& disk, const ChangeCase& change, const std::string& label) {
    const std::string name = change.document;
    RecordStore store(disk);
    store.set_base_name(OPEN_SLOT, name);
    const int opened = store.open_document(OPEN_SLOT);
    store.close_document(OPEN_SLOT);
    Files f = files_of(disk, name);
    // A lone deletion leaves an item that the branch deletion removes: opens refuse that.
    if ((f.index || f.data) && change.whole) {
        EXPECT_EQ(opened, 0) << label << ": " << store.slot(OPEN_SLOT).problem;
    }
    return f;
}

void copy_disk(MemoryFileSystem& from, MemoryFileSystem& to) {
    std::vector<std::string> names;
    from.list_directory("", names);
    for (const auto& n : names) to.put(n, from.contents(n));
}

// The disk as the crash of `files` (over `current`) leaves it.
void crashed_disk(MemoryFileSystem& current, const FaultFileSystem& files, Survival survival,
                  std::uint32_t seed, MemoryFileSystem& out) {
    const auto image = files.crash_image(survival, seed);
    copy_disk(current, out);
    for (const auto& path : files.touched_paths()) {
        if (auto it = image.find(path); it != image.end()) {
            out.put(path, it->second);
        } else {
            out.unlink(path);
        }
    }
}

class Crash : public ::testing::TestWithParam<ChangeCase> {
  protected:
    void SetUp() override {
        Scene before;
        prepare(before);
        old_ = files_of(before.disk, GetParam().document);
        Scene after;
        prepare(after);
        after.files.reset_counts();
        GetParam().step(after.store, *after.buffer);
        writes_ = static_cast<int>(after.files.calls(FileCall::PWRITE));
        changes_ = writes_ + static_cast<int>(after.files.calls(FileCall::FTRUNCATE));
        syncs_ = static_cast<int>(after.files.calls(FileCall::FDATASYNC));
        new_ = files_of(after.disk, GetParam().document);
        ASSERT_NE(old_, new_);
        if (GetParam().whole) {
            EXPECT_THAT(check_document(after.disk, GetParam().document), ::testing::IsEmpty());
        }
    }

    static void prepare(Scene& scene) {
        if (GetParam().prepare) GetParam().prepare(scene.store, *scene.buffer);
    }

    void expect_old_or_new(const Files& found, const std::string& label) {
        EXPECT_TRUE(found == old_ || found == new_) << label;
    }

    Files old_, new_;
    int writes_ = 0, changes_ = 0, syncs_ = 0;
};

TEST_P(Crash, AtEveryWriteLeavesTheOldOrTheNewDocument) {
    const std::string name = GetParam().document;
    bool sawOld = false;
    bool sawNew = false;
    for (int k = 0; k <= changes_; ++k) {
        for (int mode = 0; mode < 6; ++mode) {
            const Survival survival = mode == 0   ? Survival::KEEP
                                      : mode == 1 ? Survival::DROP
                                                  : Survival::RANDOM;
            Scene scene;
            prepare(scene);
            scene.files.track_durability();
            scene.files.crash_after(k);
            try {
                GetParam().step(scene.store, *scene.buffer);
            } catch (const StoreFatalError&) {
            }
            MemoryFileSystem disk;
            crashed_disk(scene.disk, scene.files, survival, static_cast<std::uint32_t>(mode), disk);
            const std::string label =
                "crash after change " + std::to_string(k) + ", survival " + std::to_string(mode);
            const Files found = after_reopen(disk, GetParam(), label);
            expect_old_or_new(found, label);
            sawOld = sawOld || found == old_;
            sawNew = sawNew || found == new_;
        }
    }
    EXPECT_TRUE(sawOld && sawNew) << "the crashes missed the commit point";
}

// Playing a journal back is itself a change that a crash can cut short: the journal stays hot
// until the old bytes are all back, and the next open plays it again.
TEST_P(Crash, ACrashWhilePlayingTheJournalBackIsPlayedBackAgain) {
    Scene scene;
    prepare(scene);
    scene.files.track_durability();
    scene.files.crash_after(changes_ - 1);  // everything written, the journal still hot
    try {
        GetParam().step(scene.store, *scene.buffer);
    } catch (const StoreFatalError&) {
    }
    MemoryFileSystem hot;
    crashed_disk(scene.disk, scene.files, Survival::KEEP, 0, hot);
    for (int j = 0; j < 16; ++j) {
        MemoryFileSystem disk;
        copy_disk(hot, disk);
        FaultFileSystem files(disk);
        files.track_durability();
        files.crash_after(j);
        try {
            RecordStore store(files);
            store.set_base_name(OPEN_SLOT, GetParam().document);
            store.open_document(OPEN_SLOT);
        } catch (const StoreFatalError&) {
        }
        for (int mode = 0; mode < 4; ++mode) {
            const Survival survival = mode == 0   ? Survival::KEEP
                                      : mode == 1 ? Survival::DROP
                                                  : Survival::RANDOM;
            MemoryFileSystem after;
            crashed_disk(disk, files, survival, static_cast<std::uint32_t>(mode), after);
            const std::string label = "playback cut after change " + std::to_string(j) +
                                      ", survival " + std::to_string(mode);
            EXPECT_EQ(after_reopen(after, GetParam(), label), old_) << label;
        }
    }
}

TEST_P(Crash, AFailedWriteOrSyncIsReportedAndLeavesTheOldDocument) {
    const std::string name = GetParam().document;
    for (FileCall call : {FileCall::PWRITE, FileCall::FDATASYNC}) {
        const int count = call == FileCall::PWRITE ? writes_ : syncs_;
        for (int k = 1; k <= count; ++k) {
            Scene scene;
            prepare(scene);
            scene.files.fail(call, k, EIO);
            const std::string label =
                (call == FileCall::PWRITE ? "write " : "sync ") + std::to_string(k);
            EXPECT_THROW(GetParam().step(scene.store, *scene.buffer), StoreFatalError) << label;
            scene.files.clear_fault();
            expect_old_or_new(after_reopen(scene.disk, GetParam(), label), label);
            EXPECT_EQ(files_of(scene.disk, name), old_) << label;
        }
    }
}

// A hot journal of a document that a store has open is a change under way (qndoc, or a second
// editor, must not undo it); once nothing holds the document, it is a change a crash cut short.
TEST(Journal, OfADocumentOpenElsewhereIsLeftAlone) {
    Scene scene;
    ASSERT_EQ(scene.store.open_document(OPEN_SLOT), 0);
    const Bytes dat = scene.disk.contents("doc.dat");
    Journal journal;
    journal.oldLength = {static_cast<off_t>(scene.disk.contents("doc.idx").size()),
                         static_cast<off_t>(dat.size())};
    journal.regions.push_back(JournalRegion{JOURNAL_DATA, 0, Bytes(600, 0x5A)});
    scene.disk.put("doc.jnl", encode_journal(journal));

    RecordStore other(scene.disk);
    other.set_base_name(OPEN_SLOT, "doc");
    ASSERT_EQ(other.open_document(OPEN_SLOT), 0);
    other.close_document(OPEN_SLOT);
    EXPECT_EQ(scene.disk.contents("doc.dat"), dat);

    scene.store.close_document(OPEN_SLOT);
    scene.disk.put("doc.jnl", encode_journal(journal));
    bool played = false;
    EXPECT_EQ(play_back_journal(scene.disk, "doc", played), 0);
    EXPECT_TRUE(played);
    EXPECT_EQ(
        Bytes(scene.disk.contents("doc.dat").begin(), scene.disk.contents("doc.dat").begin() + 600),
        Bytes(600, 0x5A));
}

// A whole journal beside other files of the same name (a document put there after the crash)
// is foreign: the index header it names, before or after its change, is not the file's.
TEST(Journal, AForeignJournalIsLeftAlone) {
    struct Case {
        const char* name;
        bool sameHeader;
        bool played;
    };
    for (const Case& c : {Case{"its own document", true, true}, Case{"another", false, false}}) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.store.close_document(OPEN_SLOT);
        const Bytes idx = scene.disk.contents("doc.idx");
        const Bytes dat = scene.disk.contents("doc.dat");
        Journal journal;
        journal.oldLength = {static_cast<off_t>(idx.size()), static_cast<off_t>(dat.size())};
        std::copy_n(idx.begin() + 2048, 8, journal.newHeader.begin());
        journal.oldHeader = journal.newHeader;
        if (!c.sameHeader) {
            journal.oldHeader[3] ^= 1;
            journal.newHeader[3] ^= 2;
        }
        journal.regions.push_back(JournalRegion{JOURNAL_DATA, 0, Bytes(600, 0x5A)});
        scene.disk.put("doc.jnl", encode_journal(journal));
        bool played = false;
        EXPECT_EQ(play_back_journal(scene.disk, "doc", played), 0);
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(scene.disk.contents("doc.dat")[0] == 0x5A, c.played);
    }
}

TEST(Journal, DeletingADocumentTakesItsJournalAndStopsWhenTheDataFileStays) {
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        MemoryFileSystem disk;
        FaultFileSystem files(disk);
        for (const char* ext : {".idx", ".dat", ".jnl"}) disk.put(std::string("doc") + ext, {1});
        if (refuse) files.fail(FileCall::UNLINK, 1, EACCES);
        EXPECT_EQ(delete_document_files(files, "doc"), refuse ? EACCES : 0);
        for (const char* ext : {".idx", ".dat", ".jnl"})
            EXPECT_EQ(disk.exists(std::string("doc") + ext), refuse) << ext;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, Crash, ::testing::ValuesIn(CHANGES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qn
