/*
 * Changes a document through the store and repeats each structural change in a model, `children`
 * and `bodies`, so that tests can compare the two. The tree map in the store changes first, then
 * the model, and set_body last, because it builds the parent's link list from the model. The steps
 * share one `buffer`, so a load replaces whatever record it held before.
 */
#include "support/store_fixture.h"

#include <algorithm>

#include "store/stored_text.h"

namespace qn::test {

std::string record_text(const std::vector<RecordNumber>& kids, const std::string& body) {
    std::string text;
    for (RecordNumber c : kids) text += std::to_string(c.value) + "\x03\x04";
    return text + "\x08" + body;
}

StoreFixture::StoreFixture() {
    store.set_base_name(OPEN_SLOT, "doc");
    EXPECT_EQ(store.create_document(OPEN_SLOT, *buffer), 0);
}

void StoreFixture::expect_sound(const std::string& name) {
    EXPECT_THAT(check_document(disk, name), ::testing::IsEmpty());
}

RecordNumber StoreFixture::add_child(RecordNumber parent, int ordinal) {
    auto& kids = children[parent];
    // With two children the default becomes 3, which inserts at the end of the list. A given
    // ordinal may be at most one more than the number of children, or the insert below would go
    // past the end.
    if (ordinal <= 0) ordinal = static_cast<int>(kids.size()) + 1;
    EXPECT_EQ(store.load_record(OPEN_SLOT, parent, *buffer), 0);
    store.set_wanted_child_ordinal(ordinal);
    RecordNumber child = store.new_child_record(OPEN_SLOT, *buffer);
    if (child == NO_RECORD) return child;
    kids.insert(kids.begin() + (ordinal - 1), child);
    set_body(parent, bodies[parent]);
    return child;
}

std::vector<RecordNumber> StoreFixture::add_chain(RecordNumber parent, int count) {
    std::vector<RecordNumber> chain;
    for (int i = 0; i < count; ++i) chain.push_back(parent = add_child(parent));
    return chain;
}

// Loading first keeps the record's other fields in the buffer, so the save changes its text alone.
void StoreFixture::set_body(RecordNumber number, const std::string& body) {
    bodies[number] = body;
    EXPECT_EQ(store.load_record(OPEN_SLOT, number, *buffer), 0);
    buffer->setText(record_text(children[number], body));
    EXPECT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
}

std::string StoreFixture::text_of(RecordNumber number) {
    EXPECT_EQ(store.load_record(OPEN_SLOT, number, *buffer), 0);
    return std::string(buffer->textView());
}

void StoreFixture::delete_branch(RecordNumber number) {
    MapPosition at = store.find_map_position(OPEN_SLOT, number, MAP_SELF);
    MapPosition end = store.find_map_position(OPEN_SLOT, number, MAP_BRANCH_END);
    // The items are read before anything is deleted. Pre-order keeps a branch together: with its
    // record at 2 and its end at 5, items 2, 3 and 4 go.
    std::vector<MapItem> items = map_items();
    RecordNumber parent;
    for (int i = at.value; i < end.value; ++i) {
        buffer->number = items[i].number;
        EXPECT_TRUE(store.delete_record(OPEN_SLOT, *buffer));
    }
    store.remove_map_items(OPEN_SLOT, at, end - at);
    store.compact_index(end - at);
    for (auto& [p, kids] : children) {
        auto it = std::find(kids.begin(), kids.end(), number);
        if (it != kids.end()) {
            kids.erase(it);
            parent = p;
        }
    }
    if (parent != NO_RECORD) set_body(parent, bodies[parent]);
}

std::vector<MapItem> StoreFixture::map_items() {
    std::vector<MapItem> items;
    int count = store.slot(OPEN_SLOT).header.mapItemCount;
    for (int i = 0; i < count; ++i) items.push_back(store.read_map_item(OPEN_SLOT, MapPosition(i)));
    return items;
}

std::vector<std::pair<RecordNumber, int>> StoreFixture::expected_map() {
    std::vector<std::pair<RecordNumber, int>> out;
    // A lambda with a deduced type cannot name itself in its own initializer, so it is passed in.
    // Looking up a leaf may add an empty list, but that leaves references into a std::map valid.
    auto walk = [&](auto&& self, RecordNumber n, int depth) -> void {
        out.emplace_back(n, depth);
        for (RecordNumber c : children[n]) self(self, c, depth + 1);
    };
    walk(walk, ROOT_RECORD, 0);
    return out;
}

std::vector<std::pair<RecordNumber, int>> StoreFixture::actual_map() {
    std::vector<std::pair<RecordNumber, int>> out;
    for (const MapItem& item : map_items()) {
        // The map's terminator carries no record number and has no counterpart in the model.
        if (item.number != NO_RECORD) out.emplace_back(item.number, item.depth);
    }
    return out;
}

RecordNumber StoreFixture::parent_of(RecordNumber number) {
    for (auto& [p, kids] : children) {
        if (std::find(kids.begin(), kids.end(), number) != kids.end()) return p;
    }
    return NO_RECORD;
}

int StoreFixture::move_branch(RecordNumber moved, RecordNumber newParent, int before) {
    EXPECT_EQ(store.load_record(OPEN_SLOT, newParent, *buffer), 0);
    int result = store.move_branch_in_map(OPEN_SLOT, newParent, moved, before, buffer->text);
    // Any answer but 2 means the store moved nothing, so the model stays as it is.
    if (result != 2) return result;
    RecordNumber old = parent_of(moved);
    auto& from = children[old];
    const auto at = std::find(from.begin(), from.end(), moved);
    // Within one record, `before` counted the moved link itself when it stood before the place.
    const std::size_t movedFrom = static_cast<std::size_t>(at - from.begin());
    // Moving x in x, y, z with `before` 2 lowers it to 1; erasing x leaves y, z, and the insert
    // gives y, x, z.
    if (old == newParent && movedFrom < static_cast<std::size_t>(before)) --before;
    from.erase(at);
    auto& to = children[newParent];
    to.insert(to.begin() + std::min<std::size_t>(before, to.size()), moved);
    EXPECT_EQ(store.load_record(OPEN_SLOT, moved, *buffer), 0);
    buffer->parent = newParent;
    EXPECT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
    EXPECT_GE(store.update_index_entry(OPEN_SLOT, IndexEntry{moved, newParent, buffer->firstBlock}),
              0);
    set_body(old, bodies[old]);
    set_body(newParent, bodies[newParent]);
    return result;
}

}  // namespace qn::test
