// The tree map in memory: where each number stands, by direct index or (for sparse numbers) by a
// sorted list, and how the mirrored writes keep it equal to the file or drop it.
#include "store/tree_map_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

std::vector<MapItem> items_of(std::initializer_list<std::uint32_t> numbers) {
    std::vector<MapItem> items;
    for (std::uint32_t n : numbers) items.push_back({RecordNumber(n), n == 0 ? 0 : 1, 1});
    return items;
}

TEST(TreeMapCopy, FindsTheFirstPlaceOfANumberBeforeTheEndOfTheMap) {
    struct Case {
        const char* name;
        std::initializer_list<std::uint32_t> numbers;  // the last one is the terminator's place
        int end;
        std::vector<std::pair<std::uint32_t, int>> positions;
    };
    const Case cases[] = {
        {"dense, a repeat", {1, 2, 3, 2, 0}, 4, {{1, 0}, {2, 1}, {3, 2}, {9, -1}, {0, -1}}},
        {"sparse, a repeat",
         {1, 4000000000u, 7, 4000000000u, 0},
         4,
         {{1, 0}, {4000000000u, 1}, {7, 2}, {3999999999u, -1}, {0, -1}}},
        {"an all-zero item ends it", {1, 5, 0, 6, 0}, 2, {{5, 1}, {6, -1}}},
        {"the last item is never a record", {1, 5}, 1, {{1, 0}, {5, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeMapCopy map;
        map.load(items_of(c.numbers));
        EXPECT_EQ(map.end(), c.end);
        for (auto [number, at] : c.positions)
            EXPECT_EQ(map.position_of(RecordNumber(number)), at) << number;
    }
}

TEST(TreeMapCopy, WritesMoveAndRenumberOrDropTheCopy) {
    TreeMapCopy map;
    map.load(items_of({1, 2, 3, 0}));
    const std::vector<MapItem> renumbered = items_of({9});
    map.write(1, renumbered);
    EXPECT_EQ(map.position_of(RecordNumber(9)), 1);
    EXPECT_EQ(map.position_of(RecordNumber(2)), -1);

    map.insert_gap(1, 2);  // the gap holds the old items' bytes: 9, 3
    EXPECT_EQ(map.size(), 6);
    EXPECT_EQ(map.at(2).number, RecordNumber(3));
    EXPECT_EQ(map.position_of(RecordNumber(3)), 2);
    map.remove(0, 3);
    EXPECT_EQ(map.position_of(RecordNumber(9)), 0);
    EXPECT_EQ(map.end(), 2);

    map.insert_gap(2, 2);  // past the items: bytes of the record index
    EXPECT_FALSE(map.valid());
    map.load(items_of({1, 0}));
    map.write(1, items_of({4, 0}));
    EXPECT_FALSE(map.valid());
}

}  // namespace
}  // namespace qn
