// Deleting records and compacting the record index.
//
// A deletion marks the record's index entry with NO_BLOCK, frees its first block and its
// continuation blocks in the block map, and gives its first block the deleted header (marker
// 0x00, an empty list, number, parent, the empty text). Branch deletion deletes runs of records
// at once; delete_records then gathers the calls that one-by-one deletion would repeat (the
// same index page read again, the block map written after every record) without changing a
// byte of what ends up in the files.
#include <algorithm>
#include <cerrno>
#include <cstring>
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
// Adjacent first blocks read and written in one call, at most this many blocks at a time.
constexpr int SPAN_BLOCKS = 64;
}  // namespace

bool RecordStore::delete_record(SlotId id, const RecordBuffer& buffer) {
    return delete_records(id, std::span<const RecordNumber>(&buffer.number, 1)) > 0;
}

int RecordStore::delete_records(SlotId id, std::span<const RecordNumber> numbers) {
    DocumentSlot& s = slots_[id];
    if (s.indexHandle == -1) return 0;
    auto op = begin_operation(id);
    std::vector<RecordNumber> wanted(numbers.begin(), numbers.end());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    int found = 0;
    std::vector<IndexEntry> doomed;  // live records now marked deleted in the index
    // A page and, when it holds the last entry, the terminator after it.
    std::uint8_t page[il::PAGE_BYTES + il::ENTRY_SIZE];
    for (std::size_t i = 0; i < wanted.size();) {
        const int p = page_for(s, wanted[i]);
        std::size_t j = i;
        while (j < wanted.size() && page_for(s, wanted[j]) == p) ++j;
        if (p == 0) {  // below the root's number: not in the index
            i = j;
            continue;
        }
        read_page(s, p, page);
        int low = ENTRIES_PER_PAGE;
        int high = -1;
        for (std::size_t k = i; k < j; ++k) {
            const int at = find_in_page(s, p, page, wanted[k]);
            if (at < 0) continue;
            ++found;
            std::uint8_t* bytes = page + at * il::ENTRY_SIZE;
            const IndexEntry entry = il::decode_entry(bytes);
            if (entry.deleted()) continue;
            il::encode_entry(bytes, IndexEntry{entry.number, entry.parent, NO_BLOCK});
            if (live_block(s, entry.firstBlock)) doomed.push_back(entry);
            low = std::min(low, at);
            high = std::max(high, at);
        }
        if (high >= 0) {
            const int first = (p - 1) * ENTRIES_PER_PAGE;
            int count = high - low + 1;
            // As write_index_entry does for the last entry: the terminator goes with it.
            if (first + high >= s.header.lastEntryIndex) {
                std::memset(page + (high + 1) * il::ENTRY_SIZE, 0, il::ENTRY_SIZE);
                ++count;
            }
            write_at(files_, s.indexHandle, page + low * il::ENTRY_SIZE,
                     std::size_t(il::ENTRY_SIZE) * count, entry_offset(s, first + low),
                     diag::NEW_VALUE);
        }
        i = j;
    }

    std::stable_sort(doomed.begin(), doomed.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return a.firstBlock < b.firstBlock;
    });
    if (!doomed.empty()) {
        free_chains(id, doomed);
        write_block_map(id);
    }
    op.commit();
    if (found > 0) fileFull_ = false;
    return found;
}

// Each span runs from one first block to the deleted header of the last adjacent one; the bytes
// in between are written back as they were read.
void RecordStore::free_chains(SlotId id, const std::vector<IndexEntry>& entries) {
    DocumentSlot& s = slots_[id];
    constexpr int HEADER_BYTES = dl::HEAD_SIZE + 2;  // marker, list, number, parent, 0x08 0x00
    std::vector<std::uint8_t> span;
    std::array<BlockNumber, MAX_CONTINUATIONS> list;
    for (std::size_t i = 0; i < entries.size();) {
        const int base = entries[i].firstBlock.value;
        std::size_t j = i + 1;
        while (j < entries.size() && entries[j].firstBlock.value - base < SPAN_BLOCKS &&
               entries[j].firstBlock.value <= entries[j - 1].firstBlock.value + 1) {
            ++j;
        }
        const int last = entries[j - 1].firstBlock.value;
        const off_t at = dl::block_offset(entries[i].firstBlock);
        span.resize(std::size_t(BLOCK_SIZE) * (last - base) + HEADER_BYTES);
        read_at(files_, s.dataHandle, span.data(), span.size(), at, diag::NEW_VALUE);
        // In list order, so that a first block named twice (a damaged index) ends as it would
        // one deletion after the other.
        for (std::size_t k = i; k < j; ++k) {
            const IndexEntry& e = entries[k];
            std::uint8_t* head =
                span.data() + std::size_t(BLOCK_SIZE) * (e.firstBlock.value - base);
            take_continuation_list(s, e.firstBlock, head + dl::CONTINUATION_OFFSET, list);
            for (BlockNumber b : list) {
                if (b.value == 0) break;
                free_block(id, b);
            }
            free_block(id, e.firstBlock);
            std::memset(head, 0, HEADER_BYTES);
            head[dl::MARKER_OFFSET] = DELETED_MARKER;
            be::put32(head + dl::NUMBER_OFFSET, e.number.value);
            be::put32(head + dl::PARENT_OFFSET, e.parent.value);
            head[dl::TEXT_OFFSET] = 0x08;  // the empty text
        }
        write_at(files_, s.dataHandle, span.data(), span.size(), at, diag::NEW_VALUE);
        i = j;
    }
}

// Copies the live entries down over the deleted ones and rebuilds the page-key table on the way.
// One descriptor serves as reader and writer: writes land at or below the bytes already read.
// Entries before the first deleted one stay where they are and are not written again.
void RecordStore::compact_index(int /*removed: the entries are counted instead*/) {
    DocumentSlot& s = slots_[OPEN_SLOT];
    auto op = begin_operation(OPEN_SLOT);
    const IndexHeader h = read_index_header(OPEN_SLOT);
    const off_t start = il::entries_offset(h.mapItemCount);
    const int total = h.lastEntryIndex + 1;  // entries before the terminator
    constexpr int CHUNK = 2048;
    std::vector<std::uint8_t> in(std::size_t(il::ENTRY_SIZE) * CHUNK);
    std::vector<std::uint8_t> out;
    PageKeyTable keys;
    int pages = 0;
    int inPage = ENTRIES_PER_PAGE;
    int kept = 0;
    bool moving = false;  // a deleted entry has been passed: the rest move down
    for (int read = 0; read < total;) {
        int n = std::min(CHUNK, total - read);
        read_at(files_, s.indexHandle, in.data(), std::size_t(il::ENTRY_SIZE) * n,
                start + off_t{il::ENTRY_SIZE} * read, diag::READ_VALUE);
        out.clear();
        int outAt = kept;
        int i = 0;
        for (; i < n; ++i) {
            const std::uint8_t* e = &in[std::size_t(il::ENTRY_SIZE) * i];
            IndexEntry entry = il::decode_entry(e);
            if (entry.number.value == 0) break;  // an early terminator ends the index
            if (entry.deleted()) {
                moving = true;
                continue;
            }
            if (inPage == ENTRIES_PER_PAGE && pages < PageKeyTable::MAX_PAGES) {
                keys.values[++pages] = entry.number.value;
                inPage = 0;
            }
            ++inPage;
            if (moving) {
                if (out.empty()) outAt = kept;
                out.insert(out.end(), e, e + il::ENTRY_SIZE);
            }
            ++kept;
        }
        if (!out.empty()) {
            write_at(files_, s.indexHandle, out.data(), out.size(),
                     start + off_t{il::ENTRY_SIZE} * outAt, diag::MAP_WRITE);
        }
        read += n;
        if (i < n) break;
    }
    const std::uint8_t terminator[il::ENTRY_SIZE] = {};
    write_at(files_, s.indexHandle, terminator, sizeof terminator,
             start + off_t{il::ENTRY_SIZE} * kept, diag::MAP_WRITE);
    keys.values[0] = static_cast<std::uint32_t>(pages);
    s.pageKeys = keys;
    write_index_header(
        OPEN_SLOT,
        IndexHeader{h.highest, static_cast<std::uint16_t>(std::max(kept - 1, 0)), h.mapItemCount});
    if (files_.ftruncate(s.indexHandle, start + off_t{il::ENTRY_SIZE} * (kept + 1)) != 0) {
        throw StoreFatalError(diag::MAP_WRITE, errno);
    }
    op.commit();
}

}  // namespace qn
