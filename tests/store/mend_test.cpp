// qndoc mend: from a damaged pair, a new pair that passes every check, keeping what the data
// still holds and listing what it changed; the original's files stay as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "store/big_endian.h"
#include "store/document_check.h"
#include "store/document_mend.h"
#include "store/index_layout.h"
#include "store/journal.h"
#include "support/store_fixture.h"

namespace qn {
namespace {

using Bytes = MemoryFileSystem::Bytes;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace il = index_layout;

// Root with children a (1000 bytes, three blocks) and b ("bee"); a has a child c.
class Sample final : public test::StoreFixture {
  public:
    // Fills in the pure virtual test body so that a test can make a Sample as a plain object,
    // which the tests of Mend need because their own fixture is another class.
    void TestBody() override {}
    // The root is record 1, so a, b and c become 2, 3 and 4, the numbers the cases below use. With
    // c's child entry and the body mark, a's text is 1004 bytes, 1005 with its NUL: 445 go into
    // the first block and 511 into each later one, hence three blocks. First blocks are looked up
    // after the last save, and the store is closed before a test alters the files.
    Sample() {
        a = add_child(ROOT_RECORD);
        b = add_child(ROOT_RECORD);
        c = add_child(a);
        set_body(a, std::string(1000, 'a'));
        set_body(b, "bee");
        set_body(c, "sea");
        IndexEntry e;
        store.find_record(OPEN_SLOT, a, e);
        aFirst = e.firstBlock.value;
        store.find_record(OPEN_SLOT, b, e);
        bFirst = e.firstBlock.value;
        store.close_document(OPEN_SLOT);
    }
    Bytes& idx() { return files_["doc.idx"]; }
    Bytes& dat() { return files_["doc.dat"]; }
    // Offset of index entry e. The tree-map items lie before the entries, so their count,
    // big-endian at 2054, decides where entries begin. An entry has 10 bytes: record number at 0,
    // parent at 4, first block at 8. Entry 0 is the root, 1 is a, 2 is b.
    std::size_t entry(int e) { return il::entries_offset(be::get16(&idx()[2054])) + 10u * e; }
    // Takes fresh copies of both files from the disk, lets `how` change them, and puts them back.
    // Until this has run, idx() and dat() are empty, so they and entry() are for use inside `how`.
    void damage(const std::function<void(Sample&)>& how) {
        files_["doc.idx"] = disk.contents("doc.idx");
        files_["doc.dat"] = disk.contents("doc.dat");
        how(*this);
        disk.put("doc.idx", files_["doc.idx"]);
        disk.put("doc.dat", files_["doc.dat"]);
    }
    // The text of a record of the mended copy.
    std::string mended_text(RecordNumber n) {
        RecordStore reader(disk);
        reader.set_base_name(OPEN_SLOT, "out");
        EXPECT_EQ(reader.open_document(OPEN_SLOT), 0) << reader.slot(OPEN_SLOT).problem;
        // A record that cannot be loaded gives a text no case expects, so the comparison fails
        // instead of passing on whatever the buffer held.
        if (reader.load_record(OPEN_SLOT, n, *buffer) != 0) return "(absent)";
        return std::string(buffer->textView());
    }

    RecordNumber a, b, c;
    int aFirst = 0, bFirst = 0;
    std::map<std::string, Bytes> files_;
};

struct MendCase {
    const char* name;
    std::function<void(Sample&)> damage;
    const char* change;         // a part of one listed change
    RecordNumber record;        // a record whose mended text is checked
    std::string textAfterMark;  // what follows its body mark ("" to skip)
};

class Mend : public ::testing::TestWithParam<MendCase> {};

TEST_P(Mend, WritesASoundCopyAndListsWhatItChanged) {
    const MendCase& m = GetParam();
    Sample s;
    s.damage(m.damage);
    // Guards the case itself: damage that the check does not notice would let the rest pass
    // without any mending.
    ASSERT_THAT(check_document(s.disk, "doc"), Not(IsEmpty())) << "the damage shows";
    // Taken after the damage, so the comparisons below show that mending left even the damaged
    // bytes of the original alone.
    const Bytes idx = s.disk.contents("doc.idx");
    const Bytes dat = s.disk.contents("doc.dat");

    const MendResult r = mend_document(s.disk, "doc", "out");
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_THAT(r.changes, Contains(HasSubstr(m.change)));
    EXPECT_THAT(check_document(s.disk, "out"), IsEmpty());
    EXPECT_EQ(s.disk.contents("doc.idx"), idx);
    EXPECT_EQ(s.disk.contents("doc.dat"), dat);
    if (!m.textAfterMark.empty()) {
        const std::string text = s.mended_text(m.record);
        // Skips the child entries, which stand before the mark. Without a mark, find gives npos,
        // npos + 1 wraps to 0, and the whole text is compared.
        EXPECT_EQ(text.substr(text.find('\x08') + 1), m.textAfterMark);
    }
}

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    be::put16(&b[at], v);
}

// Each lambda breaks one rule of the format by writing at fixed offsets. Block map bits run from
// the high end of a byte: block 10 is mask 0x20 of byte 1. In the tree map, 2056 + 6 + 5 is the
// low byte of the block count in item 1, which is a's, since items are 6 bytes long and begin at
// 2056.
INSTANTIATE_TEST_SUITE_P(
    Damages, Mend,
    ::testing::Values(
        MendCase{"BlockFreedUnderARecord",
                 [](Sample& s) { s.idx()[s.bFirst / 8] &= ~(0x80 >> (s.bFirst % 8)); },
                 "block map: 1 blocks marked wrongly", RecordNumber(3), "bee"},
        MendCase{
            "BlockUsedTwice",
            [](Sample& s) { put16(s.idx(), s.entry(2) + 8, static_cast<std::uint16_t>(s.aFirst)); },
            // b's own first block still names it: b gets its text back.
            "record 3: the index named a block it cannot have", RecordNumber(3), "bee"},
        MendCase{"ChainLoops",
                 [](Sample& s) {
                     // The list of continuation blocks starts right after the block's marker byte,
                     // two bytes to a link.
                     const std::size_t list = 512u * s.aFirst + 1;
                     // Copies the first link over the second, so a's chain names the same block
                     // twice.
                     put16(s.dat(), list + 2, be::get16(&s.dat()[list]));
                 },
                 "twice; the text before it is kept", RecordNumber(2), ""},
        MendCase{"TreeMapCountsWrong", [](Sample& s) { s.idx()[2056 + 6 + 5] = 9; },
                 "the tree map counted 9 blocks, its chain has 3", RecordNumber(2),
                 std::string(1000, 'a')},
        MendCase{"FirstBlockPastTheDataFile",
                 [](Sample& s) { put16(s.idx(), s.entry(2) + 8, 5000); }, "found in the data file",
                 RecordNumber(3), "bee"},
        MendCase{"ParentGoneOrphanGoesUnderTheRoot",
                 [](Sample& s) {
                     // a deleted in the index: its child c has no parent left.
                     put16(s.idx(), s.entry(1) + 8, 30000);
                 },
                 "record 4: parent 2 is gone; put under the root", RecordNumber(4), "sea"},
        MendCase{"ChildEntryOfNoRecord",
                 [](Sample& s) {
                     // Child entry 77, the mark, a child glyph and the body. The literal is split
                     // because b and e are hex digits and would be read as part of the \x01
                     // escape.
                     const std::string text(
                         "77\x03\x04\x08\x01"
                         "bee",
                         9);
                     std::copy(text.begin(), text.end(), s.dat().begin() + 512u * s.bFirst + 67);
                     // The new text is 9 bytes where the old one had 4, so it overwrote the old
                     // NUL and needs its own.
                     s.dat()[512u * s.bFirst + 67 + text.size()] = 0;
                 },
                 "record 3: child entries set to its children, 1 dropped with their glyphs",
                 RecordNumber(3), "bee"},
        MendCase{"UnsortedIndex",
                 [](Sample& s) {
                     // Swaps the whole 10-byte entries of a and b, leaving each correct in itself
                     // but record 3 ahead of record 2.
                     std::swap_ranges(s.idx().begin() + s.entry(1), s.idx().begin() + s.entry(2),
                                      s.idx().begin() + s.entry(2));
                 },
                 "out of order; sorted", RecordNumber(3), "bee"},
        // The first block of a stays: a's link list (4 bytes) and 441 bytes of its text.
        MendCase{"DataFileCut", [](Sample& s) { s.dat().resize(512u * s.aFirst + 512); },
                 "the text before it is kept", RecordNumber(2), std::string(445 - 4, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

// A change cut short is undone in the copy, as an open would; the original keeps its files and
// its journal for the editor to play back.
TEST(MendJournal, AHotJournalIsUndoneInTheCopyOnly) {
    Sample s;
    const Bytes dat = s.disk.contents("doc.dat");
    const std::size_t text = 512u * s.bFirst + 67;
    Journal journal;
    journal.oldLength = {static_cast<off_t>(s.disk.contents("doc.idx").size()),
                         static_cast<off_t>(dat.size())};
    // The region carries the bytes from before the change: b's mark, text and NUL take five of the
    // eight. They must come from `dat`, copied before the damage below.
    journal.regions.push_back(JournalRegion{JOURNAL_DATA, static_cast<off_t>(text),
                                            Bytes(dat.begin() + text, dat.begin() + text + 8)});
    const Bytes hot = encode_journal(journal);
    s.disk.put("doc.jnl", hot);
    s.damage([&](Sample& x) { std::fill_n(x.dat().begin() + text, 8, 0x07); });

    const MendResult r = mend_document(s.disk, "doc", "out");
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_THAT(r.changes, Contains(HasSubstr("an interrupted change was undone")));
    EXPECT_EQ(s.mended_text(s.b),
              "\x08"
              "bee");
    EXPECT_EQ(s.disk.contents("doc.jnl"), hot);
    EXPECT_EQ(s.disk.contents("doc.dat")[text], 0x07);
}

TEST(MendName, NeverNamesFilesThatExist) {
    MemoryFileSystem disk;
    EXPECT_EQ(mended_name(disk, "dir/doc"), "dir/doc-mended");
    // One file of any kind is enough to rule a name out: the .dat takes the plain name and the
    // .jnl takes number 2, which leaves 3.
    disk.put("dir/doc-mended.dat", {});
    disk.put("dir/doc-mended-2.jnl", {});
    EXPECT_EQ(mended_name(disk, "dir/doc"), "dir/doc-mended-3");
}

TEST(MendName, AnOutputThatExistsIsNotOverwritten) {
    Sample s;
    s.disk.put("out.dat", {1, 2, 3});
    const MendResult r = mend_document(s.disk, "doc", "out");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(s.disk.contents("out.dat"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(s.disk.exists("out.idx")) << "a half-made copy is removed";
}

TEST(Check, ADataFileShorterThanItsBlockMapSaysIsReported) {
    Sample s;
    // Three blocks remain, numbers 0 to 2, while the four records use at least six, so some blocks
    // marked in use must lie past the end.
    s.damage([](Sample& x) { x.dat().resize(512u * 3); });
    EXPECT_THAT(check_document(s.disk, "doc"),
                Contains(HasSubstr("marked in use but past the end of the data file")));
}

}  // namespace
}  // namespace qn
