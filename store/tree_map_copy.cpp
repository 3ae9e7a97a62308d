/*
 * Holds the map's items in a vector and finds a number's position through an index built only when
 * position_of or end asks for it. Changes to the items at most mark that index stale, so several
 * in a row cost one rebuild. A change that reaches outside the held items drops the copy, which
 * then ignores further changes until load fills it again.
 */
#include "store/tree_map_copy.h"

#include <algorithm>

namespace qn {

namespace {
// Numbers up to this many per item (and a little) are indexed directly.
constexpr std::uint64_t DENSE_PER_ITEM = 8;
constexpr std::uint64_t DENSE_SLACK = 4096;
}  // namespace

void TreeMapCopy::drop() {
    valid_ = false;
    indexed_ = false;
    items_.clear();
    byNumber_.clear();
    sorted_.clear();
}

void TreeMapCopy::load(std::vector<MapItem> items) {
    items_ = std::move(items);
    valid_ = true;
    indexed_ = false;
}

void TreeMapCopy::index() const {
    if (indexed_) return;
    indexed_ = true;
    // The last item is the terminator and stays out of the index whatever it holds; an empty map
    // gives 0.
    const int last = std::max(size() - 1, 0);
    end_ = last;
    std::uint32_t highest = 0;
    for (int i = 0; i < last; ++i) {
        if (items_[i].number == NO_RECORD) {
            end_ = i;
            break;
        }
        highest = std::max(highest, items_[i].number.value);
    }
    byNumber_.clear();
    sorted_.clear();
    // With 1000 items before the end, numbers up to 8 * 1000 + 4096 = 12096 get the direct table.
    // A single higher one selects the sorted list, so a stray huge number cannot demand a huge
    // table.
    if (highest <= DENSE_PER_ITEM * static_cast<std::uint64_t>(end_) + DENSE_SLACK) {
        byNumber_.assign(std::size_t{highest} + 1, -1);
        // From the end down, so that a repeated number keeps its first place.
        for (int i = end_ - 1; i >= 0; --i) byNumber_[items_[i].number.value] = i;
        return;
    }
    sorted_.reserve(static_cast<std::size_t>(end_));
    for (int i = 0; i < end_; ++i) sorted_.emplace_back(items_[i].number.value, i);
    std::sort(sorted_.begin(), sorted_.end());  // a repeat: the first place sorts first
}

int TreeMapCopy::position_of(RecordNumber number) const {
    index();
    if (number == NO_RECORD) return -1;
    if (!byNumber_.empty() || sorted_.empty()) {
        return number.value < byNumber_.size() ? byNumber_[number.value] : -1;
    }
    // Position -1 sorts before the real ones, so the search lands on a repeated number's first
    // place.
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(),
                               std::pair<std::uint32_t, std::int32_t>{number.value, -1});
    return it != sorted_.end() && it->first == number.value ? it->second : -1;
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
        // A new depth or block count moves nothing, so only a changed number makes the index
        // stale.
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
    // Copied out first because a vector cannot insert a range of itself. Items A B C D with a gap
    // of 2 at 1 become A B C B C D.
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
