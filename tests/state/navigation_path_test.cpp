// The path operations that need no screen, on a plain block: stepping down and up, and the two
// paths exchanged or equated, for paths of equal and of different lengths.
#include "state/navigation_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

// Fills a path with records 100 * tag + level, ordinals = level.
void fill(HandoffBlock& block, PathId id, int level, int tag) {
    NavigationPath path(block, id);
    path.setLevel(level);
    for (int l = 0; l <= level; ++l)
        path.setEntry(l, {100 * tag + l, static_cast<std::int16_t>(l)});
}

std::vector<std::int32_t> records(HandoffBlock& block, PathId id) {
    // This is a new NavigationPath, yet it sees what fill wrote: the level and the entries live in
    // the block, and the object is just a view of one of its two paths.
    NavigationPath path(block, id);
    std::vector<std::int32_t> out;
    for (int l = 0; l <= path.level(); ++l) out.push_back(path.entry(l).record);
    return out;
}

TEST(NavigationPathOperations, ExchangeSwapsPathsOfAnyLengthsAndClearsAboveTheLonger) {
    struct Case {
        int currentLevel, otherLevel;
    };
    // Covers equal lengths, either path being the longer, and the greatest difference. For 3/1 the
    // current path 100 to 103 becomes 200, 201, and the other becomes 100 to 103.
    for (const Case c : {Case{2, 2}, Case{3, 1}, Case{0, 4}, Case{60, 0}}) {
        HandoffBlock block;
        fill(block, PathId::Current, c.currentLevel, 1);
        fill(block, PathId::Other, c.otherLevel, 2);
        // These are copies taken before the exchange, so they still hold the old records once the
        // block has changed.
        const auto current = records(block, PathId::Current);
        const auto other = records(block, PathId::Other);
        exchange_paths(block);
        EXPECT_EQ(records(block, PathId::Current), other) << c.currentLevel << "/" << c.otherLevel;
        EXPECT_EQ(records(block, PathId::Other), current) << c.currentLevel << "/" << c.otherLevel;
        // Above the longer of the two levels neither path may keep anything. For 60/0 this asks
        // for entry 61, one past the stored entries 0 to 60, which must also read as empty.
        const int longer = std::max(c.currentLevel, c.otherLevel);
        for (PathId id : {PathId::Current, PathId::Other})
            EXPECT_EQ(NavigationPath(block, id).entry(longer + 1), EMPTY_PATH_ENTRY);
        // A second exchange must restore the first state, which fails if the first one lost a part
        // of the longer path.
        exchange_paths(block);
        EXPECT_EQ(records(block, PathId::Current), current);
    }
}

TEST(NavigationPathOperations, CopyMakesTheOtherPathTheCurrentOne) {
    HandoffBlock block;
    fill(block, PathId::Current, 2, 1);
    fill(block, PathId::Other, 5, 2);
    copy_current_to_other(block);
    EXPECT_EQ(records(block, PathId::Other), records(block, PathId::Current));
    // The other path was filled up to level 5 and is now 2 deep, so its old record 203 at level 3
    // must be gone.
    EXPECT_EQ(NavigationPath(block, PathId::Other).entry(3), EMPTY_PATH_ENTRY);
}

TEST(NavigationPathOperations, PushAndPopStepOneLevelAndStopAtTheEnds) {
    HandoffBlock block;
    NavigationPath path(block, PathId::Current);
    path.setEntry(0, ROOT_PATH_ENTRY);
    EXPECT_FALSE(path.pop());
    // push first replaces the entry of the level being left, here the root entry by {1, 2}, and
    // then puts {7, 0} on the new level.
    ASSERT_TRUE(path.push({1, 2}, {7, 0}));
    EXPECT_EQ(path.level(), 1);
    EXPECT_EQ(path.entry(0), (PathEntry{1, 2}));
    EXPECT_EQ(path.top(), (PathEntry{7, 0}));
    ASSERT_TRUE(path.pop());
    EXPECT_EQ(path.level(), 0);
    // pop clears the level it leaves, so no stale entry remains above the top.
    EXPECT_EQ(path.entry(1), EMPTY_PATH_ENTRY);
    path.setLevel(MAX_PATH_LEVEL);
    // A full path refuses the step and keeps its level, just as pop refuses at level 0.
    EXPECT_FALSE(path.push({1, 1}, {2, 0}));
    EXPECT_EQ(path.level(), MAX_PATH_LEVEL);
}

// A step reads the entry's sign as how the next level was reached, and writes it back the same.
TEST(NavigationPathOperations, StepsReadTheNegatedNumberAsGoToPickedAndWriteTheSameBytes) {
    struct Case {
        PathEntry entry;
        PathStep step;
        bool sameBytes;
    };
    // The sign of the record alone tells the two kinds of step apart; a negative ordinal, as in
    // {9, -2}, changes nothing. INT32_MIN has no positive counterpart in 32 bits, so it reads as
    // NO_RECORD and cannot be written back as it was. -INT32_MAX is the lowest value that survives
    // the round trip.
    const Case cases[] = {
        {{0, 0}, link_step(NO_RECORD), true},
        {{7, 3}, link_step(RecordNumber(7), 3), true},
        {{9, -2}, link_step(RecordNumber(9), -2), true},  // through a cross-reference
        {{-7, 41}, picked_step(RecordNumber(7), 41), true},
        {{INT32_MAX, 1}, link_step(RecordNumber(INT32_MAX), 1), true},
        {{-INT32_MAX, 1}, picked_step(RecordNumber(INT32_MAX), 1), true},
        {{INT32_MIN, 5}, picked_step(NO_RECORD, 5), false},  // a damaged entry names no record
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_step(c.entry), c.step) << c.entry.record;
        EXPECT_EQ(path_entry(c.step) == c.entry, c.sameBytes) << c.entry.record;
    }
    HandoffBlock block;
    NavigationPath path(block, PathId::Current);
    // push also takes steps and stores them in the same form: the picked record 4 becomes -4 in
    // the entry.
    ASSERT_TRUE(path.push(picked_step(RecordNumber(4), 12), link_step(RecordNumber(8))));
    EXPECT_EQ(path.entry(0), (PathEntry{-4, 12}));
    EXPECT_EQ(path.topStep(), link_step(RecordNumber(8)));
}

}  // namespace
}  // namespace qn
