// A slot's tree map held in memory, item for item as the index file has it, with the position of
// every record: finding a record's item and depth then costs the same for the first record as
// for the last. The store's own writes keep it current; an operation that is rolled back drops
// it, and the next question reads the map from the file again.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "store/store_types.h"

namespace qn {

class TreeMapCopy {
  public:
    bool valid() const { return valid_; }
    void drop();
    void load(std::vector<MapItem> items);
    int size() const { return static_cast<int>(items_.size()); }
    const MapItem& at(int position) const { return items_[position]; }
    std::span<const MapItem> items() const { return items_; }

    // The first item holding `number`, or -1. Only items before the end of the map count: the
    // last item and the first all-zero one end it, as they end a scan of the file.
    int position_of(RecordNumber number) const;
    // Where the map ends for a scan: the last item, or an all-zero item before it.
    int end() const;

    // Mirrors of the store's writes; each keeps the copy equal to the file or drops it.
    void write(int from, std::span<const MapItem> items);
    // A gap of `count` items at `at` holding what the file then holds there: the old items'
    // bytes, which a shift leaves behind.
    void insert_gap(int at, int count);
    void remove(int at, int count);

  private:
    void index() const;

    std::vector<MapItem> items_;
    bool valid_ = false;
    // Built at the first question after a change that moved or renumbered items: by number
    // when the numbers are dense enough (the usual case, a few bytes a record), else a list of
    // (number, position) sorted by number.
    mutable std::vector<std::int32_t> byNumber_;
    mutable std::vector<std::pair<std::uint32_t, std::int32_t>> sorted_;
    mutable int end_ = 0;
    mutable bool indexed_ = false;
};

}  // namespace qn
