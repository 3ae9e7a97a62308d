// Damaged and hostile files: opening refuses what would mislead lookups, loading never loops or
// reads outside the files, the tree-map scans stop at the map's end, and the checker names
// the damage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "store/big_endian.h"
#include "store/index_layout.h"
#include "store/store_error.h"
#include "support/store_fixture.h"
#include "support/unopened_store.h"

namespace qn {
namespace {

using Bytes = MemoryFileSystem::Bytes;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace il = index_layout;

// Root with children a (three blocks) and b; a has a child c.
struct Sample {
    Bytes idx, dat;
    // The records are made in this order in a new document, so root, a, b and c are numbers 1 to
    // 4, and the index entries, sorted by number, follow the same order.
    RecordNumber a, b, c;
    BlockNumber aFirst, bFirst;
    // The count includes the zero terminator, so the sample's four records give 5 and the
    // terminator is item(items() - 1).
    std::uint16_t items() const { return be::get16(&idx[2054]); }
    // Entries are 10 bytes (number at 0, parent at 4, first block at 8) and begin after the tree
    // map, so their offset depends on the item count. With 5 items, entry(3) is c's and entry(4)
    // the one after the last record. Take the offset before changing the count at 2054.
    std::size_t entry(int e) const { return il::entries_offset(items()) + 10u * e; }
    // Items are 6 bytes with the depth at byte 4. They stand in tree order, not number order:
    // root, a, c, b, terminator, so item(3) is b's.
    std::size_t item(int i) const { return 2056u + 6u * i; }
    std::size_t block(BlockNumber b) const { return 512u * b.value; }
};

// A fixture used as a plain object: sample() builds it inside other tests to get the bytes of a
// sound document.
class SampleBuilder : public test::StoreFixture {
  public:
    // GoogleTest leaves TestBody pure virtual; without this empty override the class could not be
    // instantiated outside a TEST_F.
    void TestBody() override {}
    Sample make() {
        Sample s;
        s.a = add_child(ROOT_RECORD);
        s.b = add_child(ROOT_RECORD);
        s.c = add_child(s.a);
        // A first block holds 445 bytes of text and a continuation 511. 445 + 511 = 956 falls
        // short of this body, so a third block is needed.
        set_body(s.a, std::string(1000, 'a'));
        set_body(s.b, "bee");
        // The document must be sound here, so that what the checker reports later comes from the
        // damage applied.
        expect_sound();
        IndexEntry e;
        store.find_record(OPEN_SLOT, s.a, e);
        s.aFirst = e.firstBlock;
        store.find_record(OPEN_SLOT, s.b, e);
        s.bFirst = e.firstBlock;
        store.close_document(OPEN_SLOT);
        s.idx = disk.contents("doc.idx");
        s.dat = disk.contents("doc.dat");
        return s;
    }
};

Sample sample() {
    SampleBuilder builder;
    return builder.make();
}

// Record b's body mark overwritten: "\x08bee" becomes "xbee".
void remove_body_mark(Sample& s) {
    s.dat[s.block(s.bFirst) + 67] = 'x';
}

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    be::put16(&b[at], v);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    be::put32(&b[at], v);
}

// Record a's continuation list names its first continuation block twice.
void loop_continuation_list(Sample& s) {
    // The list of continuation blocks starts at byte 1 of the first block, two bytes a number, so
    // the second is at byte 3.
    const std::uint16_t first = be::get16(&s.dat[s.block(s.aFirst) + 1]);
    put16(s.dat, s.block(s.aFirst) + 3, first);
}

// A sample's files on a disk of their own, named in a store over that disk.
class SampleOnDisk : public ::testing::Test {
  protected:
    void put(const Sample& s) {
        disk.put("doc.idx", s.idx);
        disk.put("doc.dat", s.dat);
        store.set_base_name(OPEN_SLOT, "doc");
    }

    // Members are built in this order, and the store is built over the disk, so the disk must stay
    // declared first.
    MemoryFileSystem disk;
    RecordStore store{disk};
    std::unique_ptr<RecordBuffer> buffer = std::make_unique<RecordBuffer>();
};

struct Damage {
    const char* name;
    std::function<void(Sample&)> apply;
    bool opens;           // open_document still succeeds (the damage shows at use or not at all)
    // Looked for in each of the checker's lines; other lines may stand beside it, since one damage
    // can break several rules.
    const char* problem;  // a part of the checker's line
    // Looked at just where the open is refused. False asserts nothing: the message may still name
    // the command.
    bool mend = false;    // the open's message sends the user to qndoc mend
};

class DamagedFiles : public SampleOnDisk, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFiles, AreReportedAndNeverCrashOrHang) {
    Sample s = sample();
    GetParam().apply(s);
    put(s);

    // The checker reads the files from the disk before the store has opened them, so its answer
    // does not depend on whether the open succeeds.
    auto problems = check_document(disk, "doc");
    EXPECT_THAT(problems, Contains(HasSubstr(GetParam().problem)));

    const int opened = store.open_document(OPEN_SLOT);
    if (!GetParam().opens) {
        EXPECT_EQ(opened, DAMAGED_DOCUMENT);
        const std::string& problem = store.slot(OPEN_SLOT).problem;
        EXPECT_THAT(problem, Not(IsEmpty()));
        if (GetParam().mend) {
            EXPECT_THAT(problem, HasSubstr("qndoc mend"));
        }
        // The editor's message with an eight-letter name fits the message line.
        EXPECT_LE((" Could not open ABCDEFGH: " + problem + "   Press [Enter]").size(), 78u);
        // A refused open must close what it had opened on the way to finding the damage.
        EXPECT_EQ(disk.open_descriptors(), 0);
        return;
    }
    ASSERT_EQ(opened, 0);
    // The sample has records 1 to 4, so 0, 5 and 6 also try lookups of records that are not there.
    for (std::uint32_t n = 0; n <= 6; ++n) {
        RecordNumber number(n);
        if (store.load_record(OPEN_SLOT, number, *buffer) == 0) {
            EXPECT_LE(buffer->textLength(), MAX_STORED_TEXT);
            // A loaded text has a body mark even where the file lost it, as in the
            // TextWithoutBodyMark row.
            EXPECT_EQ(buffer->text[0] == 0x08 ||
                          buffer->textView().find('\x08') != std::string_view::npos,
                      true);
        }
        // Called even when the load failed, and its result is not looked at: it only has to
        // return.
        store.load_record_head(number, *buffer);
        for (MapMode mode : {MAP_SELF, MAP_CHILD, MAP_BRANCH_END}) {
            MapPosition p = store.find_map_position(OPEN_SLOT, number, mode);
            // Strictly below the item count: a scan that finds nothing may stop on the last item
            // but not run past it, even when that item is no longer a zero terminator.
            EXPECT_LT(p.value, store.slot(OPEN_SLOT).header.mapItemCount);
        }
        store.record_level(number);
    }
}

// Rows edit bytes at the offsets Sample gives. Cutting at entry(4) - 5 leaves half of c's entry.
// Depth 5 in item(3) puts b four levels too deep. In the block map the high bit comes first: block
// 7 is 0x01 of byte 0, and b's block 2 is 0x80 >> 2 = 0x20 there.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFiles,
    ::testing::Values(
        Damage{"IndexCutInsideItsEntries", [](Sample& s) { s.idx.resize(s.entry(4) - 5); }, false,
               "its header counts need"},
        Damage{"IndexCutInsideItsBlockMap", [](Sample& s) { s.idx.resize(1000); }, false,
               "too short for its block map and header"},
        Damage{"NoTreeMapItems", [](Sample& s) { put16(s.idx, 2054, 0); }, false,
               "header counts 0 tree-map items"},
        Damage{"EntryCountTooHigh", [](Sample& s) { put16(s.idx, 2052, 0xFFFF); }, false,
               "its header counts need"},
        Damage{"IndexNotStartingWithTheRoot", [](Sample& s) { put32(s.idx, s.entry(0), 7); }, false,
               "entry 0 is not the root"},
        Damage{"EmptyDataFile", [](Sample& s) { s.dat.clear(); }, false, "no whole block"},
        Damage{"DataFileCutInsideARecord", [](Sample& s) { s.dat.resize(s.block(s.aFirst) + 512); },
               false, "outside the data file", true},
        Damage{"UnsortedIndex",
               [](Sample& s) {
                   // Exchanges the whole 10-byte entries of a and b, so the numbers run 1, 3, 2, 4
                   // while each entry stays intact in itself.
                   std::swap_ranges(s.idx.begin() + s.entry(1), s.idx.begin() + s.entry(2),
                                    s.idx.begin() + s.entry(2));
               },
               false, "not sorted", true},
        Damage{"FirstBlockPastTheDataFile", [](Sample& s) { put16(s.idx, s.entry(1) + 8, 5000); },
               false, "first block 5000 lies outside the data file", true},
        Damage{"LoopInAContinuationList", loop_continuation_list, false, "twice", true},
        Damage{"ContinuationPastTheDataFile",
               [](Sample& s) { put16(s.dat, s.block(s.aFirst) + 1, 9999); }, false,
               "continuation block 9999 lies outside", true},
        Damage{"TreeMapNotInPreOrder", [](Sample& s) { s.idx[s.item(3) + 4] = 5; }, false,
               "not in pre-order", true},
        Damage{"TreeMapWithoutTerminator",
               [](Sample& s) {
                   put32(s.idx, s.item(s.items() - 1), 77);
                   s.idx[s.item(s.items() - 1) + 4] = 1;
               },
               true, "not the zero terminator"},
        Damage{"TextWithoutBodyMark", remove_body_mark, true, "no body mark"},
        Damage{"DeletedMarker", [](Sample& s) { s.dat[s.block(s.bFirst)] = 0; }, true,
               "has marker 0x00"},
        Damage{"ParentsDisagree", [](Sample& s) { put32(s.idx, s.entry(2) + 4, 2); }, true,
               "in the index but lies under"},
        Damage{"ChildEntriesOutOfOrder",
               [](Sample& s) {
                   // The root's link list "2\3\4" "3\3\4": swap the two digits.
                   std::swap(s.dat[67], s.dat[70]);
               },
               true, "differ from its children"},
        Damage{"BlockUsedTwice", [](Sample& s) { put16(s.idx, s.entry(2) + 8, s.aFirst.value); },
               false, "used by records", true},
        Damage{"BlockLeakedInTheMap", [](Sample& s) { s.idx[0] |= 0x01; }, true,
               "block 7 marked in use but belonging to no record"},
        Damage{"BlockFreedUnderARecord",
               [](Sample& s) { s.idx[s.bFirst.value / 8] &= ~(0x80 >> (s.bFirst.value % 8)); },
               false, "is free in the block map", true}),
    [](const auto& info) { return std::string(info.param.name); });

class DamagedText : public SampleOnDisk {};

TEST_F(DamagedText, ATextWithoutItsBodyMarkLoadsAsAllBody) {
    Sample s = sample();
    remove_body_mark(s);
    put(s);
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
    ASSERT_EQ(store.load_record(OPEN_SLOT, s.b, *buffer), 0);
    // The four stored bytes are all kept and the mark is put in front of them, giving five.
    EXPECT_EQ(buffer->textView(), "\x08xbee");
}

TEST_F(DamagedText, AChainThatLoopsIsCutWhereItRepeats) {
    Sample s = sample();
    put(s);
    // An open refuses the loop; one that came after the open still never loops a load.
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
    // Changes only the copy in memory; the write below brings it to the disk after the open has
    // accepted the intact files.
    loop_continuation_list(s);
    const int fd = disk.open("doc.dat", OpenMode::READ_WRITE);
    // Written in place with the size unchanged, so that the store's open document meets the loop
    // at its next load.
    ASSERT_EQ(disk.pwrite(fd, s.dat.data(), s.dat.size(), 0), static_cast<ssize_t>(s.dat.size()));
    disk.close(fd);
    ASSERT_EQ(store.load_record(OPEN_SLOT, s.a, *buffer), 0);
    // The list names the same continuation twice: the first block and that continuation are kept,
    // and the chain ends at the repeat, so the text is 956 bytes and the rest of the body is lost.
    EXPECT_EQ(buffer->blockCount(), 2);
    EXPECT_EQ(buffer->textLength(), 445 + 511);
}

class DamagedBuffer : public ::testing::Test, public test::UnopenedStore {};

TEST_F(DamagedBuffer, ATreeMapWithAnItemPerBlockTakesNoNewRecord) {
    ASSERT_EQ(store.create_document(OPEN_SLOT, *buffer), 0);
    // A new document has two items, the root's and the terminator. With MAX_BLOCKS at 16384, 2 +
    // 16383 = 16385, which is one item for each block plus the terminator.
    store.insert_map_items(OPEN_SLOT, MapPosition(1), MAX_BLOCKS - 1);  // 16385 items
    ASSERT_EQ(store.reopen_document(OPEN_SLOT), 0);
    store.set_wanted_child_ordinal(1);
    EXPECT_EQ(store.new_child_record(OPEN_SLOT, *buffer), NO_RECORD);
    EXPECT_TRUE(store.file_full());
    // The refused child must leave files that still open.
    EXPECT_EQ(store.reopen_document(OPEN_SLOT), 0);
}

// The first block of the record in the buffer: past the block map, or no block at all.
class BlockOutsideTheMap : public DamagedBuffer,
                           public ::testing::WithParamInterface<BlockNumber> {};

TEST_P(BlockOutsideTheMap, ASaveToItSaysSoAndWritesNothing) {
    ASSERT_EQ(store.create_document(OPEN_SLOT, *buffer), 0);
    // Both files are copied before the save, since the test must show that not a byte changed.
    const auto index = disk.contents("doc.idx");
    const auto data = disk.contents("doc.dat");
    // Only the buffer is wrong; the files on the disk remain as created.
    buffer->firstBlock = GetParam();
    buffer->setText("\x08lost");
    try {
        store.save_record(OPEN_SLOT, *buffer);
        ADD_FAILURE() << "saved";
    } catch (const StoreFatalError& e) {
        EXPECT_STREQ(e.what(),
                     "Record not saved, its first block is outside the block map: Structure "
                     "needs cleaning");
    }
    EXPECT_EQ(disk.contents("doc.idx"), index);
    EXPECT_EQ(disk.contents("doc.dat"), data);
    // The error is thrown without closing the document, so a caller that catches it still has the
    // slot.
    EXPECT_TRUE(store.slot(OPEN_SLOT).isOpen());
}

// The block map covers blocks 0 to MAX_BLOCKS - 1, so MAX_BLOCKS is the first number past it.
INSTANTIATE_TEST_SUITE_P(DamagedBuffer, BlockOutsideTheMap,
                         ::testing::Values(BlockNumber(MAX_BLOCKS), NO_BLOCK),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and each must be unique within the suite.
                             return std::string(info.param == NO_BLOCK ? "NoBlock" : "PastTheMap");
                         });

}  // namespace
}  // namespace qn
