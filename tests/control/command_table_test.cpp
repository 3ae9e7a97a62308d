// The command table against the menus: every command a menu item gives has one row, so a
// command added to a menu without its row is caught here rather than by a user whose choice does
// nothing.
#include "control/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "menu/menu_tables.h"

namespace qn {
namespace {

TEST(CommandTable, EveryFullMenuItemHasOneRowWithAHandler) {
    for (const MenuHeading& heading : heading_table(MenuKind::Full).headings) {
        for (const MenuItem& item : heading.pulldown) {
            // EXIT leaves the loop before the dispatcher.
            if (item.code == CMD_LEAVE_EDITOR) continue;
            const CommandRow* row = find_command(item.code.full());
            ASSERT_NE(row, nullptr) << item.name;
            EXPECT_EQ(row->code, item.code.full()) << item.name;
            EXPECT_TRUE(row->command != nullptr || row->step != nullptr) << item.name;
        }
    }
}

TEST(CommandTable, CodesWithoutACommandHaveNoRow) {
    const MenuCommandCode unused[] = {static_cast<MenuCommandCode>(16),
                                      static_cast<MenuCommandCode>(25)};
    for (MenuCommandCode code : {CMD_NONE, CMD_ALT_H, CMD_MENU_ESCAPE, CMD_LEAVE_EDITOR})
        EXPECT_EQ(find_command(code), nullptr) << static_cast<int>(code);
    for (MenuCommandCode code : unused) EXPECT_EQ(find_command(code), nullptr);
}

}  // namespace
}  // namespace qn
