// Whole sessions through the document driver and the real command loop: keys in, screen cells
// and document files out.
#include <gtest/gtest.h>

#include <filesystem>

#include "control/document_driver.h"
#include "control/file_list.h"
#include "store/document_check.h"
#include "support/editor_fixture.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

class DocumentSessionTest : public ::testing::Test, public EditorFixture {
  protected:
    void SetUp() override { block.setStatusLineShown(1); }
    void menu(char letter) { keys.pushCode(key::ESC).pushChar(letter); }
    void drive() {
        run_document_driver(context, DRIVER_FILE_LIST, false);
        EXPECT_EQ(keys.keysLeft(), 0u);
    }
    // The root record's text as the dump shows it (control bytes as \u00XX).
    std::string rootText(const std::string& base) {
        const std::vector<std::string> records = dump_document(files, base);
        return records.empty() ? "" : records[0];
    }
};

TEST_F(DocumentSessionTest, CreateTypeSaveLeaveAndBackToTheSameLineAndColumn) {
    menu('C');  // CREATE in the file list
    keys.pushText("notes").pushCode(key::ENTER);
    keys.pushText("first line").pushCode(key::ENTER).pushText("second");
    keys.pushAltLetter('s');  // SAVE
    menu('L');                // LOAD: back to the file list
    menu('B');                // BACK TO
    keys.pushText("X");       // typed where the cursor was left
    keys.pushAltLetter('s');
    menu('X');  // EXIT
    drive();

    EXPECT_TRUE(check_document(files, "notes").empty());
    EXPECT_NE(rootText("notes").find("first line\\u000asecondX"), std::string::npos)
        << rootText("notes");
}

TEST_F(DocumentSessionTest, BackToShowsTheCursorWhereItWasLeft) {
    menu('C');
    keys.pushText("place").pushCode(key::ENTER);
    keys.pushText("one").pushCode(key::ENTER).pushText("two words").pushCode(key::ENTER);
    keys.pushText("three").pushCode(key::UP);  // "two w|ords"
    menu('L');
    menu('B');
    EXPECT_THROW(drive(), ScriptExhausted);
    // Line 2, position 6, that line at the top of the window: the status line and the hardware
    // cursor both say so.
    EXPECT_EQ(row(2, 2, 4), "2:6");
    EXPECT_EQ(row(3, 3, 11), "two words");
    EXPECT_EQ(keys.lastCursor().row, 3);
    EXPECT_EQ(keys.lastCursor().column, 6 + 2);
}

}  // namespace
}  // namespace qn
