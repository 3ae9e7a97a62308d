// Writes the store fuzzer's seed corpus: small sound documents and damaged copies of them, each
// as one file in the fuzzer's input form. Usage: store_make_seeds DIRECTORY
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "store/record_store.h"

namespace {

using Bytes = qn::MemoryFileSystem::Bytes;

struct Document {
    Bytes idx, dat;
};

// Each child becomes its decimal number followed by \x03\x04, and \x08 ends the list before the
// body: children 2 and 3 with body "step" give 2\x03\x04, 3\x03\x04, \x08step. Without children
// the text starts at \x08.
std::string children_text(const std::vector<qn::RecordNumber>& kids, const std::string& body) {
    std::string t;
    for (auto k : kids) t += std::to_string(k.value) + "\x03\x04";
    return t + "\x08" + body;
}

// A root with `fan` children, the first holding a chain of `depth`, and a long text in root.
Document build(int fan, int depth, int rootLength, bool deleteLast) {
    qn::MemoryFileSystem files;
    qn::RecordStore store(files);
    auto buffer = std::make_unique<qn::RecordBuffer>();
    store.set_base_name(qn::OPEN_SLOT, "doc");
    store.create_document(qn::OPEN_SLOT, *buffer);
    std::vector<qn::RecordNumber> kids;
    for (int i = 0; i < fan; ++i) {
        // The buffer must hold the parent when a child is made, so root is loaded anew each round.
        // Ordinals 1, 2, 3 ask for places in the order kids records them.
        store.load_record(qn::OPEN_SLOT, qn::ROOT_RECORD, *buffer);
        store.set_wanted_child_ordinal(i + 1);
        kids.push_back(store.new_child_record(qn::OPEN_SLOT, *buffer));
    }
    // With no children this is root, but the loop below then does not run, whatever depth is.
    qn::RecordNumber at = kids.empty() ? qn::ROOT_RECORD : kids.front();
    for (int i = 0; i < depth && !kids.empty(); ++i) {
        store.load_record(qn::OPEN_SLOT, at, *buffer);
        store.set_wanted_child_ordinal(1);
        qn::RecordNumber child = store.new_child_record(qn::OPEN_SLOT, *buffer);
        // Loads the parent again so that the save below writes the new link into the parent's
        // record.
        store.load_record(qn::OPEN_SLOT, at, *buffer);
        buffer->setText(children_text({child}, "step"));
        store.save_record(qn::OPEN_SLOT, *buffer);
        at = child;
    }
    if (deleteLast && !kids.empty()) {
        // The chain hangs under the first child, so with a fan above 1 the last child is a leaf,
        // and one map item and one index entry are all that must go. Dropping it from kids keeps
        // root's text from linking to it.
        buffer->number = kids.back();
        store.delete_record(qn::OPEN_SLOT, *buffer);
        qn::MapPosition p = store.find_map_position(qn::OPEN_SLOT, kids.back(), qn::MAP_SELF);
        store.remove_map_items(qn::OPEN_SLOT, p, 1);
        store.compact_index(1);
        kids.pop_back();
    }
    store.load_record(qn::OPEN_SLOT, qn::ROOT_RECORD, *buffer);
    buffer->setText(children_text(kids, std::string(rootLength, 'r')));
    store.save_record(qn::OPEN_SLOT, *buffer);
    store.close_document(qn::OPEN_SLOT);
    return {files.contents("doc.idx"), files.contents("doc.dat")};
}

void write(const std::string& dir, const std::string& name, const Document& d) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    const std::size_t n = d.idx.size();
    // Only the index needs a length, since the data runs to the end of the file. An index of 2104
    // bytes is announced as 00 00 08 38.
    const char size[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    out.write(size, 4);
    out.write(reinterpret_cast<const char*>(d.idx.data()), static_cast<std::streamsize>(n));
    out.write(reinterpret_cast<const char*>(d.dat.data()),
              static_cast<std::streamsize>(d.dat.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: store_make_seeds DIRECTORY\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const Document fresh = build(0, 0, 0, false);
    const Document tree = build(3, 4, 1200, false);
    // Root, 22 children and one grandchild make 24 records; 23 remain after the deletion, still
    // more than one index page of 20.
    const Document compacted = build(22, 1, 10, true);
    write(dir, "new_document", fresh);
    write(dir, "small_tree", tree);
    write(dir, "compacted", compacted);

    // The item count sits big-endian at bytes 2054 and 2055, and the items follow at 6 bytes each.
    // With 8 items the record entries start at 2056 + 48 = 2104.
    const std::size_t entries = 2056 + 6u * (tree.idx[2054] << 8 | tree.idx[2055]);
    const std::vector<std::pair<std::string, std::function<void(Document&)>>> damages = {
        {"truncated_index", [&](Document& d) { d.idx.resize(entries + 7); }},
        {"bad_item_count", [](Document& d) { d.idx[2055] = 0xFF; }},
        {"loop_in_chain", [](Document& d) { d.dat[3] = d.dat[1], d.dat[4] = d.dat[2]; }},
        {"block_past_data", [&](Document& d) { d.idx[entries + 18] = 0x40; }},
        {"not_pre_order", [](Document& d) { d.idx[2056 + 6 * 2 + 4] = 9; }},
        {"no_body_mark",
         [](Document& d) {
             // Clears each \x08 in this range of the first block, not just the first one found, so
             // none is left there to pass for the mark.
             for (std::size_t i = 67; i < 512; ++i)
                 if (d.dat[i] == 0x08) d.dat[i] = 'x';
         }},
        {"empty_data", [](Document& d) { d.dat.clear(); }},
    };
    for (const auto& [name, damage] : damages) {
        // Damages a new copy each time, so every seed carries one kind of damage and offsets taken
        // from the sound tree stay valid.
        Document d = tree;
        damage(d);
        write(dir, name, d);
    }
    return 0;
}
