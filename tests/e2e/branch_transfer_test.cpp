// Branch transfer through the real programs: qnstart QN on the demo's sample, a child link
// picked, its branch copied and then moved, the root exported as a new document and that
// document imported back, the store's checker on both documents after every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "keys_and_glyphs.h"
#include "pty_session.h"
#include "sample_folder.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

class BranchTransferTest : public SampleFolderTest {
  protected:
    int count_in_dump(const std::string& name, const std::string& text) {
        const std::string all = dump(name);
        int n = 0;
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
    // Waits until the editor reads keys again, so that the last command's writes are all on disk
    // before qndoc opens the files: a cursor key moves the cursor only once the command is over.
    static bool settled(PtySession& s) {
        const auto before = s.cursor();
        s.send(before.column <= 3 ? RIGHT : LEFT);
        return s.waitFor(
            [&] { return s.cursor().row != before.row || s.cursor().column != before.column; });
    }
    static bool cursor_on_child(PtySession& s) {
        return s.waitFor(
            [&] { return s.cell(s.cursor().row, s.cursor().column).ch == CHILD_CELL; });
    }
};

TEST_F(BranchTransferTest, CopyMoveExportAndImportOnRealDocuments) {
    const int gettingStarted = count_in_dump("guide", "Getting started");
    PtySession s(qnstart());
    ASSERT_NO_FATAL_FAILURE(open_guide(s));

    // Pick the first child link ("Getting started", record 2).
    s.send(SHIFT_DOWN);
    ASSERT_TRUE(cursor_on_child(s)) << s.screenText();
    s.send("\x1bp");
    ASSERT_TRUE(s.waitForText("CURRENT LINK HAS BEEN PICKED!")) << s.screenText();
    s.send("\r");

    // Copy its whole branch to the start of the body.
    s.send(F10);
    s.send(
        "\x1b"
        "c");
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO COPY THE PICKED LINK")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("HOW MANY LEVELS DO YOU WANT COPIED")) << s.screenText();
    s.send("a");
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(CHILD) + "Welcome")) << s.screenText();
    ASSERT_TRUE(settled(s)) << s.screenText();
    EXPECT_EQ(problems("guide"), "");

    // Move the picked link, with its branch, to the end of the record.
    s.send(SHIFT_END);
    s.send("\x1bt");
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO MOVE THE PICKED LINK")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(cursor_on_child(s)) << s.screenText();
    ASSERT_TRUE(settled(s)) << s.screenText();
    EXPECT_EQ(problems("guide"), "");
    // Record 2's entry now follows those of records 3 and 4.
    EXPECT_NE(dump("guide").find("4\\u0003\\u00042\\u0003\\u0004"), std::string::npos);

    // Export the root with two levels as "part".
    s.send(F10);
    s.send("\x06");  // Ctrl+F: the FILE menu
    ASSERT_TRUE(s.waitForText("EXPORT TREE")) << s.screenText();
    s.send("e");
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO EXPORT THIS BRANCH")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("HOW MANY LEVELS DO YOU WANT EXPORTED")) << s.screenText();
    s.send("2\r");
    ASSERT_TRUE(s.waitForText("ENTER NEW FILE NAME")) << s.screenText();
    s.send("part\r");
    // Back in the editor with status line 2 on row 2, the cursor where it was.
    ASSERT_TRUE(s.waitFor([&] { return s.rowText(2).find("[Esc]-To Menu") != std::string::npos; }))
        << s.screenText();
    ASSERT_TRUE(settled(s)) << s.screenText();
    EXPECT_TRUE(fs::exists(dir / "part.dat"));
    EXPECT_EQ(problems("part"), "");
    EXPECT_EQ(problems("guide"), "");

    // Import "part" as a new child at the end of the root.
    s.send(SHIFT_END);
    s.send("\x06");
    ASSERT_TRUE(s.waitForText("IMPORT TREE")) << s.screenText();
    s.send("i");
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO IMPORT A FILE")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("HOW MANY LEVELS DO YOU WANT IMPORTED")) << s.screenText();
    s.send("a");
    ASSERT_TRUE(s.waitForTextAt(6, 5, "part")) << s.screenText();
    s.send(DOWN);
    s.send("\r");
    ASSERT_TRUE(cursor_on_child(s)) << s.screenText();
    ASSERT_TRUE(settled(s)) << s.screenText();
    EXPECT_EQ(problems("guide"), "");
    EXPECT_EQ(problems("part"), "");

    ASSERT_NO_FATAL_FAILURE(leave(s));
    EXPECT_EQ(problems("guide"), "");
    // The root names "Getting started" once, record 2 holds it: the copy adds one, the import
    // of the exported root, record 2 and its copy three more.
    EXPECT_EQ(count_in_dump("guide", "Getting started"), gettingStarted + 4);
}

}  // namespace
}  // namespace qn::e2e
