/*
 * Walks a branch in tree order and turns each item's depth into a label through an array of
 * counters, one per level. Skipped items leave the counters alone, while items before the current
 * record still advance them, so labels stay the same wherever printing starts. The counters are
 * zero-based and go up by one when copied into a label.
 */
#include "output/print_plan.h"

#include <array>

namespace qn {

std::vector<PrintEntry> plan_printout(std::span<const MapItem> branch, int levels,
                                      RecordNumber current, bool fromCurrent) {
    std::vector<PrintEntry> entries;
    if (branch.empty()) return entries;
    const int rootDepth = branch[0].depth;
    if (!fromCurrent) entries.push_back({branch[0].number, {}});
    std::array<int, LABEL_COUNTERS> counters{};
    counters[0] = -1;
    int deepest = 0;
    int previous = 0;  // relative depth of the last numbered item; 0 before the first
    bool reached = !fromCurrent;
    for (const MapItem& item : branch.subspan(1)) {
        const int below = item.depth - rootDepth;
        if (below <= 0 || item.number == NO_RECORD) break;  // the branch ends
        if (below >= levels || below > LABEL_COUNTERS) continue;
        // Relative depths 1, 2, 2, 1 give labels 1, 1-1, 1-2, 2: going deeper starts a counter at
        // 0, coming back advances the shallower one.
        if (previous == 0 || below == previous) {
            ++counters[deepest];
        } else if (below > previous) {
            deepest = below - 1;
            counters[deepest] = 0;
        } else {
            deepest = below - 1;
            ++counters[deepest];
        }
        previous = below;
        if (item.number == current) reached = true;
        if (!reached) continue;
        std::vector<int> label(counters.begin(), counters.begin() + deepest + 1);
        for (int& n : label) ++n;
        entries.push_back({item.number, std::move(label)});
    }
    return entries;
}

}  // namespace qn
