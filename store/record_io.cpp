// Loading, saving and creating records.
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
#include "store/stored_text.h"

namespace qn {

namespace dl = data_layout;

bool RecordStore::live_block(const DocumentSlot& s, BlockNumber block) const {
    return block.value < MAX_BLOCKS && block.value < s.dataBlocks;
}

// The continuation list as stored, cut at the first entry that cannot be one of this record's
// blocks (outside the file, its first block, or a repeat), so a damaged chain never loops or
// reads outside the file.
void RecordStore::take_continuation_list(const DocumentSlot& s, BlockNumber first,
                                         const std::uint8_t* stored,
                                         std::array<BlockNumber, MAX_CONTINUATIONS>& list) const {
    list.fill(BlockNumber(0));
    for (int i = 0; i < MAX_CONTINUATIONS; ++i) {
        BlockNumber b(be::get16(stored + 2 * i));
        if (b.value == 0 || !live_block(s, b) || b == first) return;
        auto end = list.begin() + i;
        if (std::find(list.begin(), end, b) != end) return;
        list[i] = b;
    }
}

// Loading -------------------------------------------------------------------------------------

// The whole first block after its marker: list, number, parent and 445 text bytes; false when
// the record is absent or its first block lies outside the data file.
bool RecordStore::read_first_block(SlotId id, RecordNumber number, RecordBuffer& buffer) {
    DocumentSlot& s = slots_[id];
    IndexEntry entry;
    if (!find_record(id, number, entry) || !live_block(s, entry.firstBlock)) return false;
    std::uint8_t first[BLOCK_SIZE - 1];
    read_at(files_, s.dataHandle, first, sizeof first, dl::block_offset(entry.firstBlock) + 1,
            diag::NEW_VALUE);
    buffer.number = entry.number;
    buffer.parent = entry.parent;
    buffer.firstBlock = entry.firstBlock;
    take_continuation_list(s, entry.firstBlock, first, buffer.continuation);
    std::memcpy(buffer.text.data(), first + dl::TEXT_OFFSET - 1, FIRST_BLOCK_TEXT);
    buffer.text[FIRST_BLOCK_TEXT] = 0;
    return true;
}

int RecordStore::load_record(SlotId id, RecordNumber number, RecordBuffer& buffer) {
    if (!read_first_block(id, number, buffer)) return 1;
    DocumentSlot& s = slots_[id];
    int length = FIRST_BLOCK_TEXT;

    // Runs of consecutive continuation blocks are read at once, skipping their marker bytes.
    std::vector<std::uint8_t> run;
    const int count = buffer.blockCount() - 1;
    for (int i = 0; i < count && length < MAX_STORED_TEXT;) {
        int j = i + 1;
        while (j < count && buffer.continuation[j].value == buffer.continuation[j - 1].value + 1)
            ++j;
        run.resize(std::size_t(BLOCK_SIZE) * (j - i) - 1);
        read_at(files_, s.dataHandle, run.data(), run.size(),
                dl::block_offset(buffer.continuation[i]) + 1, diag::NEW_VALUE);
        for (int k = 0; k < j - i && length < MAX_STORED_TEXT; ++k) {
            int n = std::min(CONTINUATION_TEXT, MAX_STORED_TEXT - length);
            std::memcpy(buffer.text.data() + length, run.data() + std::size_t(BLOCK_SIZE) * k, n);
            length += n;
        }
        i = j;
    }
    buffer.text[length] = 0;

    // A damaged text without its body mark becomes all body, so no reader searches for it in vain.
    if (!stored_text::has_body_mark(buffer.text)) {
        int n = std::min(buffer.textLength(), MAX_STORED_TEXT - 1);
        std::memmove(buffer.text.data() + 1, buffer.text.data(), n);
        buffer.text[0] = BODY_MARK;
        buffer.text[n + 1] = 0;
    }
    return 0;
}

int RecordStore::load_record_head(RecordNumber number, RecordBuffer& buffer) {
    return read_first_block(OPEN_SLOT, number, buffer) ? 0 : 1;
}

// Saving --------------------------------------------------------------------------------------

namespace {

// Puts a buffer's number, parent and blocks back when the change they were set for fails: the
// rolled-back block map no longer gives it the blocks it took, and a later save of the buffer
// must not write into them.
class HeadKeeper {
  public:
    explicit HeadKeeper(RecordBuffer& b)
        : b_(b),
          number_(b.number),
          parent_(b.parent),
          first_(b.firstBlock),
          list_(b.continuation) {}
    HeadKeeper(const HeadKeeper&) = delete;
    HeadKeeper& operator=(const HeadKeeper&) = delete;
    ~HeadKeeper() {
        if (!armed_) return;
        b_.number = number_;
        b_.parent = parent_;
        b_.firstBlock = first_;
        b_.continuation = list_;
    }
    void done() { armed_ = false; }

  private:
    RecordBuffer& b_;
    RecordNumber number_, parent_;
    BlockNumber first_;
    std::array<BlockNumber, MAX_CONTINUATIONS> list_;
    bool armed_ = true;
};

// The highest of the record's first block and its first `blocks` - 1 continuation blocks.
BlockNumber highest_block(const RecordBuffer& buffer, int blocks) {
    BlockNumber top = buffer.firstBlock;
    for (int i = 0; i < blocks - 1; ++i) top = std::max(top, buffer.continuation[i]);
    return top;
}

}  // namespace

void RecordStore::ensure_block_exists(DocumentSlot& s, BlockNumber block) {
    while (block.value >= s.dataBlocks && s.dataBlocks < MAX_BLOCKS) grow_data_file(s);
}

// Appends 4096 zero bytes, as part of the operation that needs the blocks: a disk that fills up
// fails the commit, and the file keeps its old length.
void RecordStore::grow_data_file(DocumentSlot& s) {
    const off_t end = size_of(files_, s.dataHandle, diag::ZERO_FILL);
    const std::vector<std::uint8_t> zeros(dl::GROWTH, 0);
    write_at(files_, s.dataHandle, zeros.data(), zeros.size(), end, diag::ZERO_FILL);
    s.dataBlocks = static_cast<std::uint32_t>((end + dl::GROWTH) / BLOCK_SIZE);
}

int RecordStore::save_record(SlotId id, RecordBuffer& buffer) {
    DocumentSlot& s = slots_[id];
    // A first block outside the block map can only come from damage or a caller's mistake;
    // writing there would stretch the data file to megabytes of nothing.
    if (buffer.firstBlock.value >= MAX_BLOCKS)
        throw StoreFatalError(diag::NOT_IN_BLOCK_MAP, EUCLEAN);
    const bool onItsOwn = !in_operation(id);
    HeadKeeper kept(buffer);
    auto op = begin_operation(id);
    int length = buffer.textLength();
    if (length > MAX_STORED_TEXT) {
        length = MAX_STORED_TEXT;
        buffer.text[length] = 0;
    }
    int had = buffer.blockCount();
    for (int i = 0; i < had - 1; ++i) {
        BlockNumber b = buffer.continuation[i];
        if (b.value >= MAX_BLOCKS || b == buffer.firstBlock) had = i + 1;
    }
    std::fill(buffer.continuation.begin() + (had - 1), buffer.continuation.end(), BlockNumber(0));
    const int needed = blocks_for_text(length);
    int have = had;
    if (needed < have) {
        fileFull_ = false;
        for (int i = needed - 1; i < have - 1; ++i) {
            free_block(id, buffer.continuation[i]);
            buffer.continuation[i] = BlockNumber(0);
        }
        have = needed;
        write_block_map(id);
    } else if (needed > have) {
        for (; have < needed; ++have) {
            // Block 0 cannot be a continuation block: a 0 entry ends the list. It is free only
            // in a document whose root lies elsewhere.
            BlockNumber b = allocate_from(id, BlockNumber(1), true);
            if (b == NO_BLOCK) break;
            buffer.continuation[have - 1] = b;
        }
        // The data file grows before anything is written: a disk that fills up then ends the
        // run with the document as it was last saved, not with a new head on an old chain.
        try {
            ensure_block_exists(s, highest_block(buffer, have));
        } catch (const StoreFatalError&) {
            for (int i = had - 1; i < have - 1; ++i) {
                free_block(id, buffer.continuation[i]);
                buffer.continuation[i] = BlockNumber(0);
            }
            throw;
        }
        write_block_map(id);
    }

    // The stream is the text and its NUL, cut to the blocks there are.
    const int capacity = FIRST_BLOCK_TEXT + CONTINUATION_TEXT * (have - 1);
    const int stream = std::min(length + 1, capacity);

    ensure_block_exists(s, highest_block(buffer, have));
    std::uint8_t head[dl::HEAD_SIZE] = {};
    head[dl::MARKER_OFFSET] = LIVE_MARKER;
    for (int i = 0; i < have - 1; ++i) {
        be::put16(head + dl::CONTINUATION_OFFSET + 2 * i, buffer.continuation[i].value);
    }
    be::put32(head + dl::NUMBER_OFFSET, buffer.number.value);
    be::put32(head + dl::PARENT_OFFSET, buffer.parent.value);
    const off_t firstAt = dl::block_offset(buffer.firstBlock);
    write_at(files_, s.dataHandle, head, sizeof head, firstAt, diag::FIRST_HEAD_WRITE);
    write_at(files_, s.dataHandle, buffer.text.data(), std::min(stream, FIRST_BLOCK_TEXT),
             firstAt + dl::TEXT_OFFSET, diag::FIRST_TEXT_WRITE);

    // Runs of consecutive continuation blocks go out in one write, marker bytes included.
    std::vector<std::uint8_t> run;
    int done = FIRST_BLOCK_TEXT;
    for (int i = 0; i < have - 1 && done < stream;) {
        int j = i + 1;
        while (j < have - 1 && buffer.continuation[j].value == buffer.continuation[j - 1].value + 1)
            ++j;
        run.clear();
        for (int k = i; k < j && done < stream; ++k) {
            int n = std::min(CONTINUATION_TEXT, stream - done);
            run.push_back(0x00);
            run.insert(run.end(), buffer.text.begin() + done, buffer.text.begin() + done + n);
            done += n;
        }
        write_at(files_, s.dataHandle, run.data(), run.size(),
                 dl::block_offset(buffer.continuation[i]), diag::CONTINUATION_WRITE);
        i = j;
    }

    if (have != had) update_block_count(id, buffer);
    op.commit();
    kept.done();
    if (onItsOwn)
        references_[id].saved(buffer.number, stored_text::cross_reference_numbers(buffer.text),
                              changes_[id]);
    return reopen_document(id);
}

// Rewrites the record's tree-map item with its new block count.
void RecordStore::update_block_count(SlotId id, const RecordBuffer& buffer) {
    MapPosition p = find_map_position(id, buffer.number, MAP_SELF);
    if (read_map_item(id, p).number != buffer.number) return;  // not in the map: leave it be
    write_map_item(id, p, buffer.number, lastFoundDepth_, buffer.blockCount());
}

// Creating ------------------------------------------------------------------------------------

RecordNumber RecordStore::new_child_record(SlotId id, RecordBuffer& buffer) {
    MapPosition position = find_map_position(id, buffer.number, MAP_CHILD);
    int depth = lastFoundDepth_ + 1;
    HeadKeeper head(buffer);
    buffer.parent = buffer.number;
    const bool made = create_record(id, buffer, position, depth);
    head.done();
    return made ? buffer.number : NO_RECORD;
}

void RecordStore::append_record(SlotId id, RecordBuffer& buffer, MapPosition position, int depth) {
    HeadKeeper head(buffer);
    create_record(id, buffer, position, depth);
    head.done();
}

// A new record under buffer.parent, with the empty text, at the given tree-map place. False
// (file_full raised, nothing changed) when no block or no page of the index is left.
bool RecordStore::create_record(SlotId id, RecordBuffer& buffer, MapPosition position, int depth) {
    DocumentSlot& s = slots_[id];
    const IndexHeader h = s.header;
    const int newIndex = h.lastEntryIndex + 1;
    const int pages = s.pageKeys.pageCount();
    const bool newPage = newIndex / ENTRIES_PER_PAGE + 1 > pages;
    // A tree map of more items than the block map has blocks can only be damaged; one more item
    // would make the document impossible to open again.
    if ((newPage && pages >= PageKeyTable::MAX_PAGES) || h.highest.value == UINT32_MAX ||
        h.mapItemCount > MAX_BLOCKS) {
        fileFull_ = true;
        return false;
    }
    auto op = begin_operation(id);
    BlockNumber block = allocate_block(id, true);
    if (block == NO_BLOCK) {
        fileFull_ = true;
        op.commit();  // a refusal, nothing changed: an outer operation goes on
        return false;
    }
    // Room for the first block comes before any write, so a full disk changes nothing.
    try {
        ensure_block_exists(s, block);
    } catch (const StoreFatalError&) {
        free_block(id, block);
        throw;
    }
    write_block_map(id);
    const RecordNumber number(h.highest.value + 1);
    write_index_header(id,
                       IndexHeader{number, static_cast<std::uint16_t>(newIndex), h.mapItemCount});
    if (newPage) {
        s.pageKeys.values[0] = static_cast<std::uint32_t>(pages + 1);
        s.pageKeys.values[pages + 1] = number.value;
        s.pageKeys.values[pages + 2] = 0;
    }
    buffer.number = number;
    buffer.firstBlock = block;
    write_index_entry(id, IndexEntry{number, buffer.parent, block}, newIndex);
    insert_map_items(id, position, 1);
    write_map_item(id, position, number, depth, 1);
    write_first_block_header(id, buffer, LIVE_MARKER);
    op.commit();
    buffer.continuation.fill(BlockNumber(0));
    return true;
}

}  // namespace qn
