#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/stored_text.h"
#include "support/store_fixture.h"

namespace qn {
namespace {

using test::StoreFixture;

std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(CrossReferenceNumbers, OnlyCrossReferenceEntriesCount) {
    // Two child entries, a cross-reference, a program entry whose command holds digits, another
    // cross-reference; digits in the body are not entries.
    const std::string text =
        "4\x03\x04"
        "5\x03\x04"
        "12\x06"
        "\x09"
        "echo 7\x06"
        "3\x06\x08"
        "99\x06";
    EXPECT_EQ(stored_text::cross_reference_numbers(bytes(text)),
              (std::vector<RecordNumber>{RecordNumber(12), RecordNumber(3)}));
    EXPECT_TRUE(stored_text::cross_reference_numbers(bytes("\x08 body")).empty());
}

struct ReferenceIndexTest : StoreFixture {
    // The record's text becomes its child entries, these cross-reference entries and the body.
    void refer(RecordNumber from, std::vector<RecordNumber> targets) {
        std::string list;
        for (RecordNumber c : children[from]) list += std::to_string(c.value) + "\x03\x04";
        for (RecordNumber t : targets) list += std::to_string(t.value) + "\x06";
        ASSERT_EQ(store.load_record(OPEN_SLOT, from, *buffer), 0);
        buffer->setText(list + "\x08" + bodies[from]);
        ASSERT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
    }
    std::vector<RecordNumber> referring(RecordNumber target) {
        return store.records_referring_to(OPEN_SLOT, target);
    }
};

TEST_F(ReferenceIndexTest, SavesKeepTheAnswerCurrentWithoutReadingTheRecordsAgain) {
    const RecordNumber a = add_child(ROOT_RECORD), b = add_child(ROOT_RECORD), c = add_child(a);
    refer(a, {c});
    refer(b, {c, a});
    EXPECT_EQ(referring(c), (std::vector<RecordNumber>{a, b}));

    // Every later question is answered from memory, also after saves that change the links.
    refer(a, {});
    refer(ROOT_RECORD, {c});
    files.reset_counts();
    EXPECT_EQ(referring(c), (std::vector<RecordNumber>{ROOT_RECORD, b}));
    EXPECT_EQ(referring(a), (std::vector<RecordNumber>{b}));
    EXPECT_TRUE(referring(ROOT_RECORD).empty());
    EXPECT_EQ(files.calls(FileCall::PREAD), 0u);
}

TEST_F(ReferenceIndexTest, OtherChangesAndOtherDocumentsAreReadAgain) {
    const RecordNumber a = add_child(ROOT_RECORD), d = add_child(ROOT_RECORD), b = add_child(d);
    refer(b, {a});
    EXPECT_EQ(referring(a), (std::vector<RecordNumber>{b}));

    // A save inside a larger operation, then a deleted branch: both are seen at the next
    // question.
    {
        auto op = store.begin_operation(OPEN_SLOT);
        refer(ROOT_RECORD, {a});
        op.commit();
    }
    EXPECT_EQ(referring(a), (std::vector<RecordNumber>{ROOT_RECORD, b}));
    delete_branch(b);
    EXPECT_EQ(referring(a), (std::vector<RecordNumber>{ROOT_RECORD}));

    // A rolled-back save leaves the answer as the files are.
    {
        auto op = store.begin_operation(OPEN_SLOT);
        refer(a, {a});
    }
    EXPECT_EQ(referring(a), (std::vector<RecordNumber>{ROOT_RECORD}));

    // The document opened again (or another one) starts afresh.
    store.close_document(OPEN_SLOT);
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
    EXPECT_EQ(referring(a), (std::vector<RecordNumber>{ROOT_RECORD}));
    expect_sound();
}

}  // namespace
}  // namespace qn
