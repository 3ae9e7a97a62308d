// Which records of a branch a print-out shows, in order, and their labels: the positions of
// the child links that lead to each from the print root, such as 2-5-7.
#pragma once

#include <span>
#include <vector>

#include "store/store_types.h"

namespace qn {

inline constexpr int LABEL_COUNTERS = 25;

struct PrintEntry {
    RecordNumber number;
    std::vector<int> label;  // empty for the print root itself
};

// `branch` is the print root's tree-map item and the items after it, up to (not necessarily
// including) the end of its branch. Items `levels` or more below the print root are left out
// and not numbered. With `fromCurrent` the print root is not printed, and the items before
// `current` are numbered but not printed; otherwise the print root comes first, unlabelled.
std::vector<PrintEntry> plan_printout(std::span<const MapItem> branch, int levels,
                                      RecordNumber current, bool fromCurrent);

}  // namespace qn
