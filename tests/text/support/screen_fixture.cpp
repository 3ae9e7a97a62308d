/*
 * Builds a document in a temporary directory of its own for each test and changes its records
 * through the store. Setup names the slot's files before creating the document in it, and teardown
 * closes the document before its directory is removed. The helpers load records into scratch
 * buffers, so the `record` buffer that the view and screen work on is not touched by them; a test
 * that wants the new text there must load it.
 */
#include "support/screen_fixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "store/document_check.h"
#include "text/record_text.h"

namespace qn::test {

ScreenFixture::ScreenFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qn-text-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, hence the writable string.
    dir = mkdtemp(pattern.data());
    baseName = dir + "/notes";
    store.init_store();
    store.set_base_name(OPEN_SLOT, baseName);
    EXPECT_EQ(store.create_document(OPEN_SLOT, *record), 0);
    state.documentName = baseName;
    console.setBackground(console.textWindowBackground());
    console.clearScreen();
}

ScreenFixture::~ScreenFixture() {
    store.close_document(OPEN_SLOT);
    std::filesystem::remove_all(dir);
}

std::uint32_t ScreenFixture::addChild(std::uint32_t parent) {
    auto scratch = std::make_unique<RecordBuffer>();
    EXPECT_EQ(store.load_record(OPEN_SLOT, RecordNumber(parent), *scratch), 0);
    const std::string old(scratch->textView());
    const LinkList list = parseLinkList(splitRecordText(old).linkList);
    int children = 0;
    for (const LinkEntry& e : list) children += e.kind == LinkKind::Child;
    store.set_wanted_child_ordinal(children + 1);
    const RecordNumber child = store.new_child_record(OPEN_SLOT, *scratch);
    EXPECT_NE(child, NO_RECORD);
    LinkList updated = list;
    // The child entries are taken to lead the list, so index `children` lies just behind the last
    // of them: with two children the ordinal is 3 and the index 2.
    updated.insert(updated.begin() + children, LinkEntry{LinkKind::Child, child, {}});
    setText(parent, formatLinkList(updated), std::string(splitRecordText(old).body));
    return child.value;
}

void ScreenFixture::setText(std::uint32_t number, const std::string& linkList,
                            const std::string& body) {
    auto scratch = std::make_unique<RecordBuffer>();
    ASSERT_EQ(store.load_record(OPEN_SLOT, RecordNumber(number), *scratch), 0);
    scratch->setText(linkList + static_cast<char>(BODY_MARK) + body);
    ASSERT_EQ(store.save_record(OPEN_SLOT, *scratch), 0);
}

std::string ScreenFixture::storedText(std::uint32_t number) {
    auto scratch = std::make_unique<RecordBuffer>();
    if (store.load_record(OPEN_SLOT, RecordNumber(number), *scratch) != 0) return "<absent>";
    return std::string(scratch->textView());
}

void ScreenFixture::expectSound() {
    EXPECT_THAT(check_document(files, baseName), ::testing::IsEmpty());
}

}  // namespace qn::test
