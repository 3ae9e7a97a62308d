// MAP from the editor: the menu opens it, its keys look around, and Esc gives the editor back
// exactly as it was, with nothing written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/loop_fixture.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;

struct MapCommandTest : LoopFixture {};

TEST_F(MapCommandTest, EscGivesTheEditorBackAsItWasAndNothingIsWritten) {
    const RecordNumber first = add_record(ROOT_RECORD);
    const RecordNumber second = add_record(ROOT_RECORD);
    set_text(first, record_text(xref_entry(ROOT_RECORD), "First child " + std::string(1, XREF)));
    set_text(second, record_text("", "Second child"));
    set_text(ROOT_RECORD, record_text(child_entry(first) + child_entry(second),
                                      "Root\n" + std::string(1, CHILD) + " one\n" +
                                          std::string(1, CHILD) + " two"));
    const std::string rootText = text_of(ROOT_RECORD);

    keys.pushCode(key::DOWN).pushCode(key::RIGHT);  // 0-1: the cursor somewhere in the text
    keys.pushCtrlLetter('m').pushChar('m');         // 2-3: MODE, MAP
    keys.pushCode(key::TAB).pushCode(key::PGDN);    // 4-5: the second child, scrolled
    keys.pushCode(key::ESC).pushChar('r');          // 6-7: back, and what leads here
    keys.pushCode(key::ESC).pushCode(key::ESC);     // 8-9: the list closed, the map left
    push_exit();
    run_loop();

    EXPECT_THAT(frame(4).grid.rowText(17), HasSubstr("First child"));
    EXPECT_THAT(frame(6).grid.rowText(17), HasSubstr("Second child"));
    EXPECT_THAT(frame(8).grid.rowText(17), HasSubstr("First child"))
        << "the record that refers to the root";
    // What the user sees: every character and colour (a blank's foreground does not show).
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const Cell after = frame(10).grid.at(row, column),
                       before = frame(2).grid.at(row, column);
            EXPECT_EQ(after.ch, before.ch) << row << "," << column;
            const std::uint8_t shown = after.ch == ' ' ? 0xF0 : 0xFF;
            EXPECT_EQ(after.attr & shown, before.attr & shown) << row << "," << column;
        }
    EXPECT_EQ(frame(10).cursor.row, frame(2).cursor.row);
    EXPECT_EQ(frame(10).cursor.column, frame(2).cursor.column);
    EXPECT_EQ(text_of(ROOT_RECORD), rootText);
    expect_sound();
}

}  // namespace
}  // namespace qn::test
