// NavigationPath: one of the two paths through the tree, read and written in place in the
// hand-off block, so that both survive the restart after a program link without any copying.
//
// Each PathEntry of a path is one level: a positive record number with the ordinal of the link
// through which the next level was reached (0: none), or a negated record number with the body
// offset the cursor had when GO TO PICKED left it. The entry just above the current level is
// kept (0, 0).
#pragma once

#include <cstdint>

#include "state/handoff_block.h"
#include "store/store_types.h"

namespace qn {

// One level of a path as the code above the hand-off block reads and writes it: the record, and
// how the next level was reached. The entry in the block keeps its layout (the number negated
// for a GO TO PICKED step); path_step and path_entry convert between the two.
struct PathStep {
    RecordNumber record;    // NO_RECORD for an empty entry
    bool byPicked = false;  // left by GO TO PICKED: `value` is a body offset, not an ordinal
    // The ordinal of the link through which the next level was reached (0: none), or with
    // byPicked 1 + the body characters before the cursor.
    std::int16_t value = 0;
    friend bool operator==(const PathStep&, const PathStep&) = default;
};

// A step reached, or left through the link with the ordinal.
constexpr PathStep link_step(RecordNumber record, int ordinal = 0) {
    return {record, false, static_cast<std::int16_t>(ordinal)};
}
// A step left by GO TO PICKED with the cursor at the body offset.
constexpr PathStep picked_step(RecordNumber record, int offset) {
    return {record, true, static_cast<std::int16_t>(offset)};
}

// The one entry value without a positive counterpart names no record.
constexpr PathStep path_step(PathEntry e) {
    if (e.record >= 0)
        return link_step(RecordNumber(static_cast<std::uint32_t>(e.record)), e.ordinal);
    if (e.record == INT32_MIN) return picked_step(NO_RECORD, e.ordinal);
    return picked_step(RecordNumber(static_cast<std::uint32_t>(-e.record)), e.ordinal);
}
constexpr PathEntry path_entry(PathStep s) {
    const std::uint32_t n = s.byPicked ? 0u - s.record.value : s.record.value;
    return {static_cast<std::int32_t>(n), s.value};
}

inline constexpr int MAX_PATH_LEVEL = 60;
inline constexpr PathEntry EMPTY_PATH_ENTRY{0, 0};
inline constexpr PathEntry ROOT_PATH_ENTRY{1, 0};

enum class PathId { Current, Other };

class NavigationPath {
  public:
    NavigationPath(HandoffBlock& block, PathId which) : block_(block), which_(which) {}

    // The level is clamped to 0..60 when read, so a damaged block cannot index past the path.
    int level() const {
        const int raw = which_ == PathId::Current ? block_.currentLevel() : block_.otherLevel();
        return raw < 0 ? 0 : raw > MAX_PATH_LEVEL ? MAX_PATH_LEVEL : raw;
    }
    void setLevel(int level) {
        const auto v = static_cast<std::int16_t>(level);
        which_ == PathId::Current ? block_.setCurrentLevel(v) : block_.setOtherLevel(v);
    }
    bool full() const { return level() >= MAX_PATH_LEVEL; }

    PathEntry entry(int level) const {
        if (level < 0 || level > MAX_PATH_LEVEL) return EMPTY_PATH_ENTRY;
        return which_ == PathId::Current ? block_.currentPathEntry(level)
                                         : block_.otherPathEntry(level);
    }
    void setEntry(int level, PathEntry e) {
        if (level < 0 || level > MAX_PATH_LEVEL) return;
        which_ == PathId::Current ? block_.setCurrentPathEntry(level, e)
                                  : block_.setOtherPathEntry(level, e);
    }
    PathEntry top() const { return entry(level()); }
    void setTop(PathEntry e) { setEntry(level(), e); }
    PathStep step(int level) const { return path_step(entry(level)); }
    void setStep(int level, PathStep s) { setEntry(level, path_entry(s)); }
    PathStep topStep() const { return step(level()); }
    void setTopStep(PathStep s) { setTop(path_entry(s)); }
    // Clears the entry after `level`, where there is one.
    void clearAbove(int level) {
        if (level < MAX_PATH_LEVEL) setEntry(level + 1, EMPTY_PATH_ENTRY);
    }

    // One level down: the current top becomes `leaving` (how the next level was reached) and
    // `arriving` the new top. False, and nothing changed, when the path is full.
    bool push(PathEntry leaving, PathEntry arriving) {
        if (full()) return false;
        setTop(leaving);
        const int next = level() + 1;
        setLevel(next);
        setEntry(next, arriving);
        clearAbove(next);
        return true;
    }
    bool push(PathStep leaving, PathStep arriving) {
        return push(path_entry(leaving), path_entry(arriving));
    }
    // One level up, the entry left cleared. False at level 0.
    bool pop() {
        const int left = level();
        if (left == 0) return false;
        setLevel(left - 1);
        setEntry(left, EMPTY_PATH_ENTRY);
        return true;
    }

  private:
    HandoffBlock& block_;
    PathId which_;
};

// The two paths change places, entries and levels; the entry above the longer one is cleared
// in both.
inline void exchange_paths(HandoffBlock& block) {
    NavigationPath current(block, PathId::Current);
    NavigationPath other(block, PathId::Other);
    const int currentLevel = current.level();
    const int otherLevel = other.level();
    const int longer = currentLevel > otherLevel ? currentLevel : otherLevel;
    for (int level = 0; level <= longer; ++level) {
        const PathEntry e = current.entry(level);
        current.setEntry(level, level <= otherLevel ? other.entry(level) : e);
        other.setEntry(level, level <= currentLevel ? e : other.entry(level));
    }
    current.clearAbove(longer);
    other.clearAbove(longer);
    current.setLevel(otherLevel);
    other.setLevel(currentLevel);
}

// The other path becomes a copy of the current one.
inline void copy_current_to_other(HandoffBlock& block) {
    NavigationPath current(block, PathId::Current);
    NavigationPath other(block, PathId::Other);
    const int level = current.level();
    for (int l = 0; l <= level; ++l) other.setEntry(l, current.entry(l));
    other.setLevel(level);
    current.clearAbove(level);
    other.clearAbove(level);
}

}  // namespace qn
