// What an open checks besides the header: the cheap part of the checker's work, so that a
// damaged document is refused before a save spreads the damage (a block that two records use,
// or one the block map calls free and hands to the next record that grows). The record index
// and the tree map are read whole, the first blocks of the data file in large pieces.
#include <algorithm>
#include <string>
#include <vector>

#include "store/big_endian.h"
#include "store/data_layout.h"
#include "store/diagnostics.h"
#include "store/file_io.h"
#include "store/index_layout.h"
#include "store/record_store.h"

namespace qn {

namespace il = index_layout;
namespace dl = data_layout;

namespace {

constexpr int PIECE_BLOCKS = 1024;  // data blocks per read
// Ends every problem found here: the message names the tool that mends the document. Short,
// so that " Could not open NAME: ... Press [Enter]" fits the message line; qndoc check tells
// the details.
const std::string MEND = " - qndoc mend";

}  // namespace

bool RecordStore::check_structure(DocumentSlot& s) {
    const IndexHeader& h = s.header;
    const int entryCount = h.lastEntryIndex + 1;
    std::vector<std::uint8_t> bytes(std::size_t(il::ENTRY_SIZE) * entryCount);
    read_at(files_, s.indexHandle, bytes.data(), bytes.size(), il::entries_offset(h.mapItemCount),
            diag::READ_VALUE);
    std::vector<IndexEntry> live;  // by number
    RecordNumber previous = NO_RECORD;
    for (int e = 0; e < entryCount; ++e) {
        const IndexEntry entry = il::decode_entry(&bytes[std::size_t(il::ENTRY_SIZE) * e]);
        if (entry.number <= previous) {
            s.problem = "index out of order" + MEND;
            return false;
        }
        previous = entry.number;
        if (!entry.deleted()) live.push_back(entry);
    }

    // Chains, by first block, so the data file is read front to back.
    std::vector<std::size_t> order(live.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return live[a].firstBlock < live[b].firstBlock;
    });
    std::vector<int> chainBlocks(live.size(), 0);
    std::vector<std::uint32_t> owner(MAX_BLOCKS, 0);
    std::vector<std::uint8_t> piece;
    int pieceStart = -1;
    for (std::size_t i : order) {
        const IndexEntry& e = live[i];
        const int first = e.firstBlock.value;
        if (first >= static_cast<int>(s.dataBlocks) || first >= MAX_BLOCKS) {
            s.problem = "record off the file" + MEND;
            return false;
        }
        if (pieceStart < 0 || first >= pieceStart + PIECE_BLOCKS) {
            pieceStart = first;
            const int blocks = std::min<int>(PIECE_BLOCKS, static_cast<int>(s.dataBlocks) - first);
            piece.resize(std::size_t(BLOCK_SIZE) * blocks);
            read_at(files_, s.dataHandle, piece.data(), piece.size(),
                    dl::block_offset(e.firstBlock), diag::NEW_VALUE);
        }
        const std::uint8_t* head = &piece[std::size_t(BLOCK_SIZE) * (first - pieceStart)];
        std::vector<int> chain{first};
        for (int k = 0; k < MAX_CONTINUATIONS; ++k) {
            const int b = be::get16(head + dl::CONTINUATION_OFFSET + 2 * k);
            if (b == 0) break;
            if (b >= static_cast<int>(s.dataBlocks) || b >= MAX_BLOCKS ||
                std::find(chain.begin(), chain.end(), b) != chain.end()) {
                s.problem = "a chain is broken" + MEND;
                return false;
            }
            chain.push_back(b);
        }
        for (int b : chain) {
            if (owner[b] != 0) {
                s.problem = "records share a block" + MEND;
                return false;
            }
            owner[b] = e.number.value;
            if (!il::block_used(s.blockMap.data(), b)) {
                s.problem = "used block marked free" + MEND;
                return false;
            }
        }
        chainBlocks[i] = static_cast<int>(chain.size());
    }

    // Every live record once in the tree map, in pre-order, with its chain's block count.
    std::vector<std::uint8_t> map(std::size_t(il::ITEM_SIZE) * h.mapItemCount);
    read_at(files_, s.indexHandle, map.data(), map.size(), il::MAP_OFFSET, diag::TREE_MAP);
    std::vector<bool> seen(live.size(), false);
    int previousDepth = -1;
    for (int i = 0; i + 1 < h.mapItemCount; ++i) {
        const MapItem item = il::decode_item(&map[std::size_t(il::ITEM_SIZE) * i]);
        const bool rootPlace = i == 0 ? item.number == ROOT_RECORD && item.depth == 0
                                      : item.depth > 0 && item.depth <= previousDepth + 1;
        if (!rootPlace) {
            s.problem = "tree map out of order" + MEND;
            return false;
        }
        previousDepth = item.depth;
        auto at = std::lower_bound(
            live.begin(), live.end(), item.number,
            [](const IndexEntry& e, RecordNumber number) { return e.number < number; });
        const std::size_t k = static_cast<std::size_t>(at - live.begin());
        if (at == live.end() || at->number != item.number || seen[k]) {
            s.problem = "tree map and index differ" + MEND;
            return false;
        }
        seen[k] = true;
        if (item.blocks != chainBlocks[k]) {
            s.problem = "tree map block count off" + MEND;
            return false;
        }
    }
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
        s.problem = "tree map and index differ" + MEND;
        return false;
    }
    return true;
}

}  // namespace qn
