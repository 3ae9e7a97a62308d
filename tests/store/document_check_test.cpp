// What qndoc prints: the dump's JSON lines and the escapes in them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

TEST(Check, MissingFilesAreAProblem) {
    MemoryFileSystem disk;
    EXPECT_THAT(check_document(disk, "nothing"),
                ElementsAre("nothing.idx: No such file or directory"));
    EXPECT_THAT(dump_document(disk, "nothing"), ::testing::IsEmpty());
}

}  // namespace
}  // namespace qn
