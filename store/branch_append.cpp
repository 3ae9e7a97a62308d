// Reading a branch's tree-map items and creating many records in one go, as branch copies need:
// record by record, every new record would shift the index file's tail and every save would sync
// and reopen both files, which for thousands of records costs seconds.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "store/data_layout.h"
#include "store/diagnostics.h"
#include "store/file_io.h"
#include "store/index_layout.h"
#include "store/record_store.h"
#include "store/store_error.h"

namespace qn {

namespace il = index_layout;
namespace dl = data_layout;

namespace {

constexpr int SCAN_ITEMS = 1024;

// Where one new record's text goes.
struct Placement {
    BlockNumber first;
    std::vector<BlockNumber> continuation;
};

// The 512-byte image of block `k` (0: the first block) of a record's text stream.
void block_image(std::uint8_t* image, const Placement& place, RecordNumber number,
                 const NewRecord& record, int length, int k) {
    std::memset(image, 0, BLOCK_SIZE);
    const auto* text = reinterpret_cast<const std::uint8_t*>(record.text.data());
    // The stream is the text and its NUL; the NUL is already among the zeros.
    auto copy_stream = [&](std::uint8_t* to, int from, int room) {
        if (from < length) std::memcpy(to, text + from, std::min(room, length - from));
    };
    if (k == 0) {
        image[dl::MARKER_OFFSET] = LIVE_MARKER;
        for (std::size_t i = 0; i < place.continuation.size(); ++i)
            be::put16(image + dl::CONTINUATION_OFFSET + 2 * i, place.continuation[i].value);
        be::put32(image + dl::NUMBER_OFFSET, number.value);
        be::put32(image + dl::PARENT_OFFSET, record.parent.value);
        copy_stream(image + dl::TEXT_OFFSET, 0, FIRST_BLOCK_TEXT);
    } else {
        copy_stream(image + dl::CONTINUATION_TEXT_OFFSET,
                    FIRST_BLOCK_TEXT + CONTINUATION_TEXT * (k - 1), CONTINUATION_TEXT);
    }
}

int stored_length(const NewRecord& record) {
    return std::min(static_cast<int>(record.text.size()), MAX_STORED_TEXT);
}

}  // namespace

std::vector<MapItem> RecordStore::branch_items(SlotId id, RecordNumber root) {
    const MapPosition from = find_map_position(id, root, MAP_SELF);
    const int last = int{slots_[id].header.mapItemCount} - 1;
    std::vector<MapItem> branch;
    if (from.value >= last || read_map_item(id, from).number != root) return branch;
    const int rootDepth = lastFoundDepth_;
    for (int base = from.value; base < last; base += SCAN_ITEMS) {
        for (const MapItem& item :
             read_map_items(id, MapPosition(base), std::min(SCAN_ITEMS, last - base))) {
            bool ended = !branch.empty() && (item.depth <= rootDepth || item.number == NO_RECORD);
            if (ended) return branch;
            branch.push_back(item);
        }
    }
    return branch;
}

bool RecordStore::has_room(SlotId id, int records, int blocks) const {
    const DocumentSlot& s = slots_[id];
    if (records < 0 || blocks < records) return false;
    // Continuation blocks never take block 0, so it is left out of the count.
    int free = 0;
    for (int b = 1; b < MAX_BLOCKS; ++b)
        if (!il::block_used(s.blockMap.data(), b)) ++free;
    const long entries = long{s.header.lastEntryIndex} + 1 + records;
    return blocks <= free && entries <= long{ENTRIES_PER_PAGE} * PageKeyTable::MAX_PAGES &&
           long{s.header.mapItemCount} + records <= MAX_BLOCKS + 1 &&
           s.header.highest.value <= std::numeric_limits<std::uint32_t>::max() - records;
}

int RecordStore::append_records(SlotId id, MapPosition position,
                                std::span<const NewRecord> records) {
    DocumentSlot& s = slots_[id];
    const int count = static_cast<int>(records.size());
    if (count == 0) return 0;
    int blocks = 0;
    for (const NewRecord& r : records) blocks += blocks_for_text(stored_length(r));
    if (!has_room(id, count, blocks)) {
        fileFull_ = true;
        return -1;
    }

    auto op = begin_operation(id);
    // Blocks are taken in the block map in memory first; nothing is written until all fit.
    const BlockMap before = s.blockMap;
    std::vector<Placement> places(count);
    BlockNumber top(0);
    for (int i = 0; i < count; ++i) {
        places[i].first = allocate_from(id, BlockNumber(0), true);
        for (int k = 1; k < blocks_for_text(stored_length(records[i])); ++k)
            places[i].continuation.push_back(allocate_from(id, BlockNumber(1), true));
        top = std::max(top, places[i].first);
        for (BlockNumber b : places[i].continuation) top = std::max(top, b);
    }
    if (top >= NO_BLOCK) {  // has_room counted free blocks, so only a damaged map gets here
        s.blockMap = before;
        return -1;
    }
    try {
        ensure_block_exists(s, top);
    } catch (const StoreFatalError&) {
        s.blockMap = before;
        throw;
    }

    // The data blocks, sorted and written in runs of adjacent blocks.
    const RecordNumber firstNumber(s.header.highest.value + 1);
    struct Piece {
        BlockNumber block;
        int record;
        int k;
    };
    std::vector<Piece> pieces;
    pieces.reserve(blocks);
    for (int i = 0; i < count; ++i) {
        pieces.push_back({places[i].first, i, 0});
        for (std::size_t k = 0; k < places[i].continuation.size(); ++k)
            pieces.push_back({places[i].continuation[k], i, static_cast<int>(k) + 1});
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.block < b.block; });
    std::vector<std::uint8_t> run;
    for (std::size_t i = 0; i < pieces.size();) {
        std::size_t j = i + 1;
        while (j < pieces.size() && pieces[j].block.value == pieces[j - 1].block.value + 1) ++j;
        run.assign(std::size_t(BLOCK_SIZE) * (j - i), 0);
        for (std::size_t p = i; p < j; ++p) {
            const Piece& piece = pieces[p];
            const NewRecord& r = records[piece.record];
            block_image(&run[BLOCK_SIZE * (p - i)], places[piece.record],
                        RecordNumber(firstNumber.value + piece.record), r, stored_length(r),
                        piece.k);
        }
        write_at(files_, s.dataHandle, run.data(), run.size(), dl::block_offset(pieces[i].block),
                 diag::CONTINUATION_WRITE);
        i = j;
    }
    write_block_map(id);

    // The tree map: one gap, one write.
    insert_map_items(id, position, count);
    std::vector<MapItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        items.push_back({RecordNumber(firstNumber.value + i), records[i].depth,
                         1 + static_cast<int>(places[i].continuation.size())});
    }
    write_map_items(id, position, items);

    // The record index: the new numbers are the highest, so they go at its end, then a
    // terminator.
    const IndexHeader h = s.header;
    const int firstIndex = h.lastEntryIndex + 1;
    std::vector<std::uint8_t> entries(std::size_t(il::ENTRY_SIZE) * (count + 1), 0);
    for (int i = 0; i < count; ++i) {
        il::encode_entry(&entries[std::size_t(il::ENTRY_SIZE) * i],
                         IndexEntry{items[i].number, records[i].parent, places[i].first});
    }
    write_at(files_, s.indexHandle, entries.data(), entries.size(), entry_offset(s, firstIndex),
             diag::NEW_VALUE);
    write_index_header(
        id, IndexHeader{RecordNumber(h.highest.value + count),
                        static_cast<std::uint16_t>(h.lastEntryIndex + count), h.mapItemCount});
    // New pages start with new numbers; the table stays right even if the reopen fails.
    for (int i = 0; i < count; ++i) {
        const int index = firstIndex + i;
        if (index % ENTRIES_PER_PAGE != 0) continue;
        const int page = index / ENTRIES_PER_PAGE + 1;
        s.pageKeys.values[0] = static_cast<std::uint32_t>(page);
        s.pageKeys.values[page] = items[i].number.value;
        s.pageKeys.values[page + 1] = 0;
    }

    if (files_.fsync(s.indexHandle) != 0 || files_.fsync(s.dataHandle) != 0)
        throw StoreFatalError(diag::SYNC, errno);
    op.commit();
    return reopen_document(id);
}

}  // namespace qn
