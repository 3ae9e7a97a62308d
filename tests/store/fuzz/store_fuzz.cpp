// libFuzzer target: arbitrary bytes become a document's two files in memory; opening, loading
// every record, a save and the checker must neither crash nor hang on them.
//
// Input: two big-endian bytes giving the index file's length, the index bytes, then the data
// bytes (whatever is left).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/document_check.h"
#include "store/memory_file_system.h"
#include "store/record_store.h"
#include "store/store_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t indexSize =
        std::min<std::size_t>((std::size_t{data[0]} << 8 | data[1]) * 16, size - 2);
    qn::MemoryFileSystem files;
    files.put("doc.idx", {data + 2, data + 2 + indexSize});
    files.put("doc.dat", {data + 2 + indexSize, data + size});

    qn::check_document(files, "doc");
    qn::dump_document(files, "doc");

    qn::RecordStore store(files);
    store.set_base_name(qn::OPEN_SLOT, "doc");
    if (store.open_document(qn::OPEN_SLOT) != 0) return 0;
    auto buffer = std::make_unique<qn::RecordBuffer>();
    try {
        const auto highest = store.slot(qn::OPEN_SLOT).header.highest.value;
        for (std::uint32_t n = 1; n <= std::min<std::uint32_t>(highest + 1, 64); ++n) {
            store.load_record(qn::OPEN_SLOT, qn::RecordNumber(n), *buffer);
            store.load_record_head(qn::RecordNumber(n), *buffer);
            store.record_level(qn::RecordNumber(n));
            store.find_map_position(qn::OPEN_SLOT, qn::RecordNumber(n), qn::MAP_BRANCH_END);
        }
        if (store.load_record(qn::OPEN_SLOT, qn::ROOT_RECORD, *buffer) == 0) {
            store.set_wanted_child_ordinal(1);
            store.new_child_record(qn::OPEN_SLOT, *buffer);
            store.load_record(qn::OPEN_SLOT, qn::ROOT_RECORD, *buffer);
            buffer->setText(std::string(1000, 'x') + "\x08");
            store.save_record(qn::OPEN_SLOT, *buffer);
        }
    } catch (const qn::StoreFatalError&) {
        // A file too damaged to write to ends in the fatal path, which is fine.
    }
    return 0;
}
