/*
 * Builds small documents in a record store for tests and reads them back as short strings. `links`
 * holds the name and links of each record, and `write` makes the stored text anew from it, so a
 * test that adds records by other means must enter them in `links` too. The reading functions look
 * only at the store, which lets a test compare what was stored with what it expects.
 */
#include "support/tree_document.h"

#include "text/record_text.h"

namespace qn::test {

TreeDocument::TreeDocument(RecordStore& s, SlotId sl, std::string n)
    : store(s), slot(sl), name(std::move(n)) {
    auto buffer = std::make_unique<RecordBuffer>();
    store.set_base_name(slot, name);
    EXPECT_EQ(store.create_document(slot, *buffer), 0);
    links[ROOT_RECORD].name = "root";
    write(ROOT_RECORD);
}

RecordNumber TreeDocument::add(RecordNumber parent, const std::string& childName) {
    auto buffer = std::make_unique<RecordBuffer>();
    EXPECT_EQ(store.load_record(slot, parent, *buffer), 0);
    store.set_wanted_child_ordinal(0);
    RecordNumber child = store.new_child_record(slot, *buffer);
    EXPECT_NE(child, NO_RECORD);
    // `links` is brought up to date first, because both writes below take their text from it.
    links[parent].children.push_back(child);
    links[child].name = childName;
    write(parent);
    write(child);
    return child;
}

// Each record goes under the one before, and the deepest is returned; a count of 0 returns
// `parent` itself.
RecordNumber TreeDocument::chain(RecordNumber parent, const std::string& prefix, int count) {
    for (int i = 1; i <= count; ++i) parent = add(parent, prefix + std::to_string(i));
    return parent;
}

void TreeDocument::cross_reference(RecordNumber from, RecordNumber to) {
    links[from].crossReferences.push_back(to);
    write(from);
}

// Entries and glyphs are made in equal number and order so that they pair up: b with two children
// and one cross-reference gets the body "b \x01\x01 \x16". An unknown number makes `at` throw.
std::string TreeDocument::text(RecordNumber number) const {
    const Links& l = links.at(number);
    LinkList list;
    for (RecordNumber c : l.children) list.push_back({LinkKind::Child, c, {}});
    for (RecordNumber x : l.crossReferences) list.push_back({LinkKind::CrossReference, x, {}});
    std::string body = l.name;
    if (!l.children.empty()) body += " " + std::string(l.children.size(), char(CHILD_GLYPH));
    if (!l.crossReferences.empty())
        body += " " + std::string(l.crossReferences.size(), char(XREF_GLYPH));
    return makeRecordText(list, body);
}

void TreeDocument::write(RecordNumber number) {
    auto buffer = std::make_unique<RecordBuffer>();
    // Loaded first so that only the text of the stored record is replaced.
    EXPECT_EQ(store.load_record(slot, number, *buffer), 0);
    buffer->setText(text(number));
    EXPECT_EQ(store.save_record(slot, *buffer), 0);
}

std::string body_of(RecordStore& store, SlotId slot, RecordNumber number) {
    auto buffer = std::make_unique<RecordBuffer>();
    if (store.load_record(slot, number, *buffer) != 0) return {};
    return std::string(splitRecordText(buffer->textView()).body);
}

std::string branch_picture(RecordStore& store, SlotId slot, RecordNumber root) {
    auto buffer = std::make_unique<RecordBuffer>();
    if (store.load_record(slot, root, *buffer) != 0) return "?" + std::to_string(root.value);
    const std::string text(buffer->textView());
    const RecordTextParts parts = splitRecordText(text);
    std::string picture(parts.body.substr(0, parts.body.find(' ')));
    std::vector<RecordNumber> kids;
    // Only child entries are followed, so cross-references cannot lead the recursion in a circle.
    // The name is the body up to its first space, so names must not contain one.
    for (const LinkEntry& e : parseLinkList(parts.linkList))
        if (e.kind == LinkKind::Child) kids.push_back(e.target);
    if (kids.empty()) return picture;
    picture += "(";
    for (std::size_t i = 0; i < kids.size(); ++i)
        picture += (i ? " " : "") + branch_picture(store, slot, kids[i]);
    return picture + ")";
}

RecordNumber record_named(RecordStore& store, SlotId slot, const std::string& name) {
    // Stops short of the last map item and returns the first match in map order, which matters
    // when a copy has the same name.
    for (int i = 0; i < store.slot(slot).header.mapItemCount - 1; ++i) {
        RecordNumber n = store.read_map_item(slot, MapPosition(i)).number;
        std::string body = body_of(store, slot, n);
        if (body.substr(0, body.find(' ')) == name) return n;
    }
    return NO_RECORD;
}

}  // namespace qn::test
