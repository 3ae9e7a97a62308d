// libFuzzer target: arbitrary bytes become a document's two files in memory; the checker, the
// dump, the mend (whose copy must pass the checker), opening, loading every low-numbered record,
// tree-map lookups, a branch move, a new child, a save and a branch deletion must neither crash
// nor hang on them.
//
// Input: the index file's length as four big-endian bytes, the index bytes, then the data bytes
// (whatever is left). make_seeds.cpp writes the seed corpus in this form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "store/document_check.h"
#include "store/document_mend.h"
#include "store/record_store.h"
#include "store/store_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t declared = std::size_t{data[0]} << 24 | std::size_t{data[1]} << 16 |
                                 std::size_t{data[2]} << 8 | data[3];
    const std::size_t indexSize = std::min(declared, size - 4);
    qn::MemoryFileSystem files;
    files.put("doc.idx", {data + 4, data + 4 + indexSize});
    files.put("doc.dat", {data + 4 + indexSize, data + size});

    qn::check_document(files, "doc");
    qn::dump_document(files, "doc");
    // Whatever the damage, a mended copy passes every check.
    if (qn::mend_document(files, "doc", "mended").written &&
        !qn::check_document(files, "mended").empty()) {
        __builtin_trap();
    }

    qn::RecordStore store(files);
    store.set_base_name(qn::OPEN_SLOT, "doc");
    if (store.open_document(qn::OPEN_SLOT) != 0) return 0;
    auto buffer = std::make_unique<qn::RecordBuffer>();
    try {
        for (std::uint32_t n = 0; n <= 40; ++n) {
            const qn::RecordNumber number(n);
            store.load_record(qn::OPEN_SLOT, number, *buffer);
            store.load_record_head(number, *buffer);
            store.record_level(number);
            store.set_wanted_child_ordinal(static_cast<int>(n % 3));
            store.find_map_position(qn::OPEN_SLOT, number, qn::MAP_CHILD);
            store.find_map_position(qn::OPEN_SLOT, number, qn::MAP_BRANCH_END);
        }
        if (store.load_record(qn::OPEN_SLOT, qn::ROOT_RECORD, *buffer) == 0) {
            store.move_branch_in_map(qn::OPEN_SLOT, qn::ROOT_RECORD, qn::RecordNumber(2), 1,
                                     buffer->text);
            store.set_wanted_child_ordinal(1);
            store.new_child_record(qn::OPEN_SLOT, *buffer);
            if (store.load_record(qn::OPEN_SLOT, qn::ROOT_RECORD, *buffer) == 0) {
                buffer->setText(std::string(buffer->textView()) + std::string(700, 'x'));
                store.save_record(qn::OPEN_SLOT, *buffer);
            }
        }
        // Branch deletion of record 3, as the editor does it.
        const qn::RecordNumber doomed(3);
        const qn::MapPosition from = store.find_map_position(qn::OPEN_SLOT, doomed, qn::MAP_SELF);
        if (store.read_map_item(qn::OPEN_SLOT, from).number == doomed) {
            const qn::MapPosition to =
                store.find_map_position(qn::OPEN_SLOT, doomed, qn::MAP_BRANCH_END);
            std::vector<qn::RecordNumber> numbers;
            for (int i = from.value; i < to.value && i < from.value + 64; ++i)
                numbers.push_back(store.read_map_item(qn::OPEN_SLOT, qn::MapPosition(i)).number);
            // The first one alone, the rest at once: both ways of deleting.
            if (!numbers.empty()) {
                buffer->number = numbers.front();
                store.delete_record(qn::OPEN_SLOT, *buffer);
            }
            store.delete_records(qn::OPEN_SLOT, numbers);
            store.remove_map_items(qn::OPEN_SLOT, from, to - from);
            store.compact_index(to - from);
        }
        qn::check_document(files, "doc");
    } catch (const qn::StoreFatalError&) {
        // Damage that makes a write fail ends in the fatal path, as it should.
    }
    return 0;
}
