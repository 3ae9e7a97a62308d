#include "store/tree_map_copy.h"

#include <algorithm>

namespace qn {

void TreeMapCopy::drop() {
    valid_ = false;
    indexed_ = false;
    items_.clear();
    positions_.clear();
}

void TreeMapCopy::load(std::vector<MapItem> items) {
    items_ = std::move(items);
    valid_ = true;
    indexed_ = false;
}

void TreeMapCopy::index() const {
    if (indexed_) return;
    positions_.clear();
    positions_.reserve(items_.size());
    const int last = std::max(size() - 1, 0);
    end_ = last;
    for (int i = 0; i < last; ++i) {
        if (items_[i].number == NO_RECORD) {
            end_ = i;
            break;
        }
        positions_.emplace(items_[i].number.value, i);  // a repeat keeps the first
    }
    indexed_ = true;
}

int TreeMapCopy::position_of(RecordNumber number) const {
    index();
    auto it = positions_.find(number.value);
    return it == positions_.end() ? -1 : it->second;
}

int TreeMapCopy::end() const {
    index();
    return end_;
}

void TreeMapCopy::write(int from, std::span<const MapItem> items) {
    if (!valid_) return;
    if (from < 0 || from + static_cast<int>(items.size()) > size()) {
        drop();
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        MapItem& old = items_[from + i];
        if (old.number != items[i].number) indexed_ = false;
        old = items[i];
    }
}

void TreeMapCopy::insert_gap(int at, int count) {
    if (!valid_) return;
    // Past the old items the gap holds bytes of the record index, which the copy does not have.
    if (at < 0 || at + count > size()) {
        drop();
        return;
    }
    std::vector<MapItem> gap(items_.begin() + at, items_.begin() + at + count);
    items_.insert(items_.begin() + at, gap.begin(), gap.end());
    indexed_ = false;
}

void TreeMapCopy::remove(int at, int count) {
    if (!valid_) return;
    if (at < 0 || at + count > size()) {
        drop();
        return;
    }
    items_.erase(items_.begin() + at, items_.begin() + at + count);
    indexed_ = false;
}

}  // namespace qn
