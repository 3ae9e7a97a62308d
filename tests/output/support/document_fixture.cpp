/*
 * Builds a tree of records through the store, one record at a time. The constructor makes the
 * document with its root; add creates a child, enters it in the parent's link list and hands the
 * body to set_body. Each method loads into a buffer of its own and saves what it changes, so
 * between calls the state is in the store and in the count of children per parent. A parent must
 * therefore exist before add is called.
 */
#include "support/document_fixture.h"

#include <algorithm>
#include <memory>

#include "text/record_text.h"

namespace qn::test {

DocumentFixture::DocumentFixture() {
    store.init_store();
    store.set_base_name(OPEN_SLOT, "notes");
    auto root = std::make_unique<RecordBuffer>();
    EXPECT_EQ(store.create_document(OPEN_SLOT, *root), 0);
}

RecordNumber DocumentFixture::add(RecordNumber parent, std::string_view body) {
    auto buffer = std::make_unique<RecordBuffer>();
    EXPECT_EQ(store.load_record(OPEN_SLOT, parent, *buffer), 0);
    // A parent not seen before counts from 0, so its first child gets ordinal 1 and the next 2.
    store.set_wanted_child_ordinal(++children[parent.value]);
    const RecordNumber child = store.new_child_record(OPEN_SLOT, *buffer);
    // The parent's new last child entry; its glyph is the test's to place.
    EXPECT_EQ(store.load_record(OPEN_SLOT, parent, *buffer), 0);
    const RecordTextParts parts = splitRecordText(buffer->textView());
    LinkList links = parseLinkList(parts.linkList);
    // Child entries stand before the other kinds: with children 2 and 3 and then another link, the
    // new entry goes third.
    const auto firstOther = std::find_if(
        links.begin(), links.end(), [](const LinkEntry& e) { return e.kind != LinkKind::Child; });
    links.insert(firstOther, LinkEntry{LinkKind::Child, child, {}});
    buffer->setText(makeRecordText(links, parts.body));
    EXPECT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
    set_body(child, body);
    return child;
}

void DocumentFixture::set_body(RecordNumber number, std::string_view body) {
    auto buffer = std::make_unique<RecordBuffer>();
    EXPECT_EQ(store.load_record(OPEN_SLOT, number, *buffer), 0);
    const RecordTextParts parts = splitRecordText(buffer->textView());
    // The new string is complete before setText replaces the text that parts was split from.
    buffer->setText(std::string(parts.linkList) + static_cast<char>(BODY_MARK) + std::string(body));
    EXPECT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
}

std::string DocumentFixture::text_of(RecordNumber number) {
    auto buffer = std::make_unique<RecordBuffer>();
    if (store.load_record(OPEN_SLOT, number, *buffer) != 0) return "<absent>";
    return std::string(buffer->textView());
}

}  // namespace qn::test
