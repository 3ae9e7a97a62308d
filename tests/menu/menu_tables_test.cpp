/*
 * Checks the constant tables behind the full and the reduced menu, with no menu running. One test
 * walks the headings and their pull-down items to hold sizes, quick letters and help lines to the
 * limits of the boxes; the other compares the heading words with the row of text they are drawn
 * from.
 */
#include "menu/menu_tables.h"

#include <gtest/gtest.h>

#include <set>

namespace qn {
namespace {

// Every pull-down must fit its box and keep its quick letters apart, or a letter would choose
// the wrong item.
TEST(MenuTables, EveryPulldownFitsItsBoxAndHasDistinctQuickLetters) {
    for (MenuKind kind : {MenuKind::Full, MenuKind::Reduced}) {
        for (const MenuHeading& h : heading_table(kind).headings) {
            SCOPED_TRACE(h.word);
            ASSERT_FALSE(h.pulldown.empty());
            EXPECT_LE(h.pulldown.size(), static_cast<std::size_t>(MAX_PULLDOWN_ITEMS));
            std::set<char> letters;
            for (const MenuItem& item : h.pulldown) {
                SCOPED_TRACE(item.name);
                EXPECT_LE(item.name.size(), static_cast<std::size_t>(ITEM_NAME_WIDTH));
                // The position counts from 1. Both bounds are asserted because quickLetter() below
                // depends on it.
                ASSERT_GE(item.quickLetterPosition, 1);
                ASSERT_LE(item.quickLetterPosition, static_cast<int>(item.name.size()));
                // insert reports false in second when the letter is already taken within this
                // pull-down; other pull-downs may reuse it.
                EXPECT_TRUE(letters.insert(item.quickLetter()).second);
                EXPECT_GT(item.helpLineCount(), 0);
                for (std::string_view line : item.helpLines)
                    EXPECT_LE(line.size(), static_cast<std::size_t>(HELP_LINE_WIDTH));
            }
        }
    }
}

TEST(MenuTables, HeadingWordsStandAtTheirColumnsOfTheHeadingRow) {
    for (MenuKind kind : {MenuKind::Full, MenuKind::Reduced}) {
        const HeadingTable& table = heading_table(kind);
        // firstColumn is a 0-based index into this row, so a changed row length or a shifted word
        // shows up here.
        EXPECT_EQ(table.headingRow.size(), 98u);
        for (const MenuHeading& h : table.headings)
            EXPECT_EQ(
                table.headingRow.substr(static_cast<std::size_t>(h.firstColumn), h.word.size()),
                h.word);
    }
    EXPECT_EQ(heading_table(MenuKind::Full).headings.size(), 7u);
    EXPECT_EQ(heading_table(MenuKind::Reduced).headings.size(), 2u);
}

}  // namespace
}  // namespace qn
