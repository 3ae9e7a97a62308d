#include "output/print_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// A branch written as "number:depth" items, from the print root on.
std::vector<MapItem> branch(std::initializer_list<std::pair<int, int>> items) {
    std::vector<MapItem> out;
    for (auto [number, depth] : items)
        out.push_back({RecordNumber(static_cast<std::uint32_t>(number)), depth, 1});
    return out;
}

// "number=label" for each entry, labels dash-joined, the print root as "number=".
std::string plan(const std::vector<MapItem>& items, int levels, int current, bool fromCurrent) {
    std::string s;
    for (const PrintEntry& e : plan_printout(
             items, levels, RecordNumber(static_cast<std::uint32_t>(current)), fromCurrent)) {
        if (!s.empty()) s += ' ';
        s += std::to_string(e.number.value) + "=";
        for (std::size_t i = 0; i < e.label.size(); ++i)
            s += (i ? "-" : "") + std::to_string(e.label[i]);
    }
    return s;
}

TEST(PrintPlan, LabelsCountChildPositionsFromThePrintRoot) {
    // 1 has children 2, 3, 4; 3 has children 5, 6; 6 has child 7; 8 follows the branch.
    const auto tree = branch({{1, 0}, {2, 1}, {3, 1}, {5, 2}, {6, 2}, {7, 3}, {4, 1}, {8, 0}});
    EXPECT_EQ(plan(tree, 1, 1, false), "1=");
    EXPECT_EQ(plan(tree, 2, 1, false), "1= 2=1 3=2 4=3");
    EXPECT_EQ(plan(tree, 20, 1, false), "1= 2=1 3=2 5=2-1 6=2-2 7=2-2-1 4=3");
    // A branch below the document root ends at the first item not below it.
    EXPECT_EQ(plan(branch({{3, 1}, {5, 2}, {6, 2}, {4, 1}, {9, 2}}), 20, 3, false), "3= 5=1 6=2");
}

TEST(PrintPlan, APrintRootAboveStartsAtTheCurrentRecord) {
    // The current record 7 is the 3rd child of the 2nd child of the print root 1: what comes
    // before it is numbered, not printed; the rest of the print root's branch follows.
    const auto tree =
        branch({{1, 0}, {2, 1}, {3, 1}, {5, 2}, {6, 2}, {7, 2}, {9, 3}, {8, 2}, {4, 1}});
    EXPECT_EQ(plan(tree, 3, 7, true), "7=2-3 8=2-4 4=3");
    EXPECT_EQ(plan(tree, 20, 7, true), "7=2-3 9=2-3-1 8=2-4 4=3");
}

TEST(PrintPlan, TheTerminatorEndsTheWalk) {
    EXPECT_EQ(plan(branch({{1, 0}, {2, 1}, {0, 0}, {5, 1}}), 20, 1, false), "1= 2=1");
    EXPECT_EQ(plan({}, 20, 1, false), "");
}

}  // namespace
}  // namespace qn
