// The tree map: every record in depth-first pre-order with its depth and block count. A copy in
// memory (tree_map_copy.h) answers the questions; every write goes to the index file and to the
// copy. A record's branch is the run of items after it that are deeper than it; the all-zero
// terminator ends every branch.
#include <algorithm>
#include <cerrno>
#include <vector>

#include "store/diagnostics.h"
#include "store/file_io.h"
#include "store/index_layout.h"
#include "store/record_store.h"
#include "store/store_error.h"
#include "store/stored_text.h"

namespace qn {

namespace il = index_layout;

namespace {
constexpr int SCAN_ITEMS = 1024;       // items per read while scanning
constexpr int MOVE_PIECE = 64 * 1024;  // bytes per piece while shifting the index tail
}  // namespace

const TreeMapCopy& RecordStore::tree_map(SlotId id) {
    DocumentSlot& s = slots_[id];
    if (!s.treeMap.valid() || s.treeMap.size() != s.header.mapItemCount)
        s.treeMap.load(read_map_file(id, MapPosition(0), s.header.mapItemCount));
    return s.treeMap;
}

std::vector<MapItem> RecordStore::read_map_items(SlotId id, MapPosition from, int count) {
    const TreeMapCopy& map = tree_map(id);
    if (from.value < 0 || count < 0 || from.value + count > map.size())
        return read_map_file(id, from, count);
    return std::vector<MapItem>(map.items().begin() + from.value,
                                map.items().begin() + from.value + count);
}

std::vector<MapItem> RecordStore::read_map_file(SlotId id, MapPosition from, int count) {
    std::vector<std::uint8_t> bytes(std::size_t(il::ITEM_SIZE) * std::max(count, 0));
    read_at(files_, slots_[id].indexHandle, bytes.data(), bytes.size(), il::item_offset(from),
            diag::TREE_MAP);
    std::vector<MapItem> items;
    items.reserve(bytes.size() / il::ITEM_SIZE);
    for (std::size_t i = 0; i < bytes.size(); i += il::ITEM_SIZE) {
        items.push_back(il::decode_item(&bytes[i]));
    }
    return items;
}

void RecordStore::write_map_items(SlotId id, MapPosition from, const std::vector<MapItem>& items) {
    std::vector<std::uint8_t> bytes(std::size_t(il::ITEM_SIZE) * items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        il::encode_item(&bytes[il::ITEM_SIZE * i], items[i]);
    auto op = begin_operation(id);
    write_at(files_, slots_[id].indexHandle, bytes.data(), bytes.size(), il::item_offset(from),
             diag::TREE_MAP);
    slots_[id].treeMap.write(from.value, items);
    op.commit();
}

MapItem RecordStore::read_map_item(SlotId id, MapPosition position) {
    return read_map_items(id, position, 1).front();
}

void RecordStore::write_map_item(SlotId id, MapPosition position, RecordNumber number, int depth,
                                 int blocks) {
    write_map_items(id, position, {MapItem{number, depth, blocks}});
}

// The map ends at the header's last item or at an all-zero item before it, so an absent number
// or a damaged map gives the end; a repeated number is found where it first stands.
MapPosition RecordStore::find_map_position(SlotId id, RecordNumber number, MapMode mode) {
    const TreeMapCopy& map = tree_map(id);
    const int end = map.end();
    const int self = map.position_of(number);
    if (self < 0) {
        lastFoundDepth_ = 0;
        return MapPosition(end);
    }
    const int depth = map.at(self).depth;
    lastFoundDepth_ = static_cast<std::uint8_t>(depth);
    if (mode == MAP_SELF) return MapPosition(self);
    int childCount = 0;
    for (int i = self + 1; i < end; ++i) {
        const MapItem& item = map.at(i);
        if (item.depth <= depth) return MapPosition(i);
        if (item.depth == depth + 1 && mode == MAP_CHILD && ++childCount == wantedChildOrdinal_)
            return MapPosition(i);
    }
    return MapPosition(end);
}

void RecordStore::shift_index_tail(DocumentSlot& s, off_t from, off_t shift) {
    const off_t end = size_of(files_, s.indexHandle, diag::TREE_MAP);
    if (from >= end) {
        // Nothing stands behind the place; a removal only shortens the file.
        if (shift < 0 && from + shift < end &&
            files_.ftruncate(s.indexHandle, std::max<off_t>(from + shift, 0)) != 0) {
            throw StoreFatalError(diag::TREE_MAP, errno);
        }
        return;
    }
    std::vector<std::uint8_t> piece(MOVE_PIECE);
    if (shift > 0) {
        for (off_t top = end; top > from;) {
            off_t low = std::max(from, top - off_t{MOVE_PIECE});
            std::size_t n = static_cast<std::size_t>(top - low);
            read_at(files_, s.indexHandle, piece.data(), n, low, diag::TREE_MAP);
            write_at(files_, s.indexHandle, piece.data(), n, low + shift, diag::TREE_MAP);
            top = low;
        }
    } else {
        for (off_t low = from; low < end;) {
            std::size_t n = static_cast<std::size_t>(std::min(off_t{MOVE_PIECE}, end - low));
            read_at(files_, s.indexHandle, piece.data(), n, low, diag::TREE_MAP);
            write_at(files_, s.indexHandle, piece.data(), n, low + shift, diag::TREE_MAP);
            low += static_cast<off_t>(n);
        }
        if (files_.ftruncate(s.indexHandle, end + shift) != 0)
            throw StoreFatalError(diag::TREE_MAP, errno);
    }
}

void RecordStore::insert_map_items(SlotId id, MapPosition position, int count) {
    DocumentSlot& s = slots_[id];
    if (count <= 0) return;
    auto op = begin_operation(id);
    IndexHeader h = s.header;
    h.mapItemCount = static_cast<std::uint16_t>(h.mapItemCount + count);
    write_index_header(id, h);
    shift_index_tail(s, il::item_offset(position), off_t{il::ITEM_SIZE} * count);
    s.treeMap.insert_gap(position.value, count);
    op.commit();
}

void RecordStore::remove_map_items(SlotId id, MapPosition position, int count) {
    DocumentSlot& s = slots_[id];
    // The terminator (the last item) always stays.
    count = std::min(count, int{s.header.mapItemCount} - 1 - position.value);
    if (count <= 0 || position.value < 0) return;
    auto op = begin_operation(id);
    IndexHeader h = s.header;
    h.mapItemCount = static_cast<std::uint16_t>(h.mapItemCount - count);
    write_index_header(id, h);
    shift_index_tail(s, il::item_offset(position + count), -off_t{il::ITEM_SIZE} * count);
    s.treeMap.remove(position.value, count);
    op.commit();
}

// The run and the items it passes over are rotated in memory and written back in place; the
// record index behind the map does not move. A run that keeps its place in pre-order still takes
// the depth change: a record moved under the sibling just before it, or out of the end of its
// parent's branch, stays where it is but one level lower or higher.
void RecordStore::move_map_items(SlotId id, MapPosition target, MapPosition source, int count,
                                 int depthChange) {
    if (count <= 0) return;
    if (target > source && target < source + count) return;  // into itself
    if ((target == source || target == source + count) && depthChange == 0) return;
    const MapPosition low = std::min(target, source);
    const MapPosition high = std::max(target, source + count);
    auto items = read_map_items(id, low, high - low);
    auto runBegin = items.begin() + (source - low);
    for (auto it = runBegin; it != runBegin + count; ++it) {
        it->depth = std::clamp(it->depth + depthChange, 0, 255);
    }
    if (target < source) {
        std::rotate(items.begin(), runBegin, runBegin + count);
    } else {
        std::rotate(runBegin, runBegin + count, items.end());
    }
    write_map_items(id, low, items);
}

int RecordStore::move_branch_in_map(SlotId id, RecordNumber newParent, RecordNumber moved,
                                    int childLinksBefore,
                                    std::span<const std::uint8_t> newParentText) {
    MapPosition parentAt = find_map_position(id, newParent, MAP_SELF);
    if (read_map_item(id, parentAt).number != newParent) return 1;
    const int parentDepth = lastFoundDepth_;
    MapPosition target = parentAt + 1;
    if (childLinksBefore >= 1) {
        RecordNumber child = stored_text::child_number(newParentText, childLinksBefore);
        MapPosition childAt = find_map_position(id, child, MAP_SELF);
        if (child != NO_RECORD && read_map_item(id, childAt).number == child) {
            target = find_map_position(id, child, MAP_BRANCH_END);
        } else {
            // The link list has fewer children than it should: go after all of them.
            target = find_map_position(id, newParent, MAP_BRANCH_END);
        }
    }

    const MapPosition from = find_map_position(id, moved, MAP_SELF);
    const int last = int{slots_[id].header.mapItemCount} - 1;
    if (from.value >= last) return 1;  // not in the map
    const int rootDepth = lastFoundDepth_;
    int count = 0;
    bool ended = false;
    for (int base = from.value; base < last && !ended; base += SCAN_ITEMS) {
        auto items = read_map_items(id, MapPosition(base), std::min(SCAN_ITEMS, last - base));
        for (const MapItem& item : items) {
            ended = count > 0 && (item.depth <= rootDepth || item.number == NO_RECORD);
            if (ended) break;
            if (item.number == newParent) return 1;
            if (item.depth - rootDepth + parentDepth > MAX_TREE_DEPTH - 1) return 0;
            ++count;
        }
    }
    move_map_items(id, target, from, count, parentDepth - rootDepth + 1);
    return 2;
}

int RecordStore::record_level(RecordNumber number) {
    find_map_position(OPEN_SLOT, number, MAP_SELF);
    return lastFoundDepth_ + 1;
}

}  // namespace qn
