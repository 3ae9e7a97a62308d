// What qndoc prints: the dump's JSON lines and the escapes in them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/big_endian.h"
#include "support/store_fixture.h"

namespace qn {
namespace {

using ::testing::ElementsAre;

class Dump : public test::StoreFixture {};

TEST_F(Dump, OneLinePerRecordInTreeOrder) {
    RecordNumber a = add_child(ROOT_RECORD);
    RecordNumber b = add_child(ROOT_RECORD);
    RecordNumber a1 = add_child(a);
    set_body(b, "say \"hi\" \\ \x01\xB0");
    (void)a1;
    EXPECT_THAT(
        dump_document(disk, "doc"),
        ElementsAre(
            R"({"number":1,"parent":0,"depth":0,"blocks":[0],"text":"2\u0003\u00043\u0003\u0004\u0008"})",
            R"({"number":2,"parent":1,"depth":1,"blocks":[1],"text":"4\u0003\u0004\u0008"})",
            R"({"number":4,"parent":2,"depth":2,"blocks":[3],"text":"\u0008"})",
            R"({"number":3,"parent":1,"depth":1,"blocks":[2],"text":"\u0008say \"hi\" \\ \u0001\u00b0"})"));
}

TEST_F(Dump, ListsEveryBlockOfAChain) {
    set_body(ROOT_RECORD, std::string(500, 'z'));
    auto lines = dump_document(disk, "doc");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr(R"("blocks":[0,1])"));
}

class LongText : public test::StoreFixture {};

// Thirty blocks hold 15264 bytes, more than the 15098 of text a record may have: a text that
// runs past them would load cut short and be saved so.
TEST_F(LongText, ATextLongerThanARecordHoldsIsDamage) {
    const std::string body(15090, 't');
    set_body(ROOT_RECORD, body);
    IndexEntry root;
    ASSERT_TRUE(store.find_record(OPEN_SLOT, ROOT_RECORD, root));
    auto text_end = [&](int textBytes) {  // where the stream's byte of that index lies
        const int inLast = textBytes - FIRST_BLOCK_TEXT - CONTINUATION_TEXT * 28;
        const auto dat = disk.contents("doc.dat");
        const int last = be::get16(&dat[512 * root.firstBlock.value + 1 + 2 * 28]);
        return std::size_t(512) * last + 1 + inLast;
    };
    EXPECT_THAT(check_document(disk, "doc"), ::testing::IsEmpty());
    store.close_document(OPEN_SLOT);
    auto dat = disk.contents("doc.dat");
    const int length = static_cast<int>(body.size()) + 1;  // the body mark before it
    ASSERT_EQ(dat[text_end(length)], 0);
    for (int i = length; i < 15100; ++i) dat[text_end(i)] = 'u';
    dat[text_end(15100)] = 0;
    disk.put("doc.dat", dat);
    EXPECT_THAT(check_document(disk, "doc"),
                ElementsAre("record 1: its text runs 15100 bytes, more than the 15098 a record "
                            "holds"));
}

class Reach : public test::StoreFixture {};

// A child entry whose glyph went with the text around it leaves its record sound but unreached;
// a cross-reference glyph reaches it again.
TEST_F(Reach, RecordsNoGlyphLeadsToAreWarnedOfNotDamage) {
    const RecordNumber a = add_child(ROOT_RECORD);
    const RecordNumber b = add_child(ROOT_RECORD);
    const RecordNumber b1 = add_child(b);
    add_child(b1);
    add_child(b);
    set_body(b, "\x01\x01");
    set_body(b1, "\x01");
    set_body(a, "");
    set_body(ROOT_RECORD, "\x01");  // only a's glyph is left
    std::vector<std::string> warnings;
    EXPECT_THAT(check_document(disk, "doc", &warnings), ::testing::IsEmpty());
    EXPECT_THAT(warnings, ElementsAre("record 3 and 3 records below it reached by no link: record "
                                      "1 has no glyph for its entry (CHECK LINKS there adds one)"));
    // A cross-reference from a to b1 reaches b1 and its child again.
    EXPECT_EQ(store.load_record(OPEN_SLOT, a, *buffer), 0);
    buffer->setText(std::to_string(b1.value) + "\x06\x08\x16");
    EXPECT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
    EXPECT_THAT(check_document(disk, "doc", &warnings), ::testing::IsEmpty());
    EXPECT_THAT(warnings, ElementsAre("record 3 and 1 record below it reached by no link: record "
                                      "1 has no glyph for its entry (CHECK LINKS there adds one)"));
    set_body(ROOT_RECORD, "\x01\x01");
    check_document(disk, "doc", &warnings);
    EXPECT_THAT(warnings, ::testing::IsEmpty());
}

TEST(Check, MissingFilesAreAProblem) {
    MemoryFileSystem disk;
    EXPECT_THAT(check_document(disk, "nothing"),
                ElementsAre("nothing.idx: No such file or directory"));
    EXPECT_THAT(dump_document(disk, "nothing"), ::testing::IsEmpty());
}

}  // namespace
}  // namespace qn
