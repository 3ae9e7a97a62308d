// The text commands in the real programs: a block cut out of the demo sample's root and added
// in one of its children, then a word replaced over the root's whole branch from the SEARCH
// menu, and every changed record found in the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "keys_and_glyphs.h"
#include "pty_session.h"
#include "sample_folder.h"
#include "tests/support/file_bytes.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

std::string lower_file(const fs::path& path) {
    std::string bytes = test::file_bytes(path);
    std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return bytes;
}

using EditorTextCommandsTest = SampleFolderTest;

TEST_F(EditorTextCommandsTest, ABlockMovesBetweenRecordsAndAWordIsReplacedOverTheBranch) {
    ASSERT_NE(lower_file(dir / "guide.dat").find("record"), std::string::npos);

    PtySession s(qnstart());
    ASSERT_NO_FATAL_FAILURE(open_guide(s));
    ASSERT_TRUE(s.waitForTextAt(3, 3, "Welcome to Quillnest")) << s.screenText();

    // Alt+B, seven steps right and M: "Welcome " leaves the root.
    s.send(
        "\x1b"
        "b");
    ASSERT_TRUE(s.waitForText("USE ARROWS TO GET BLOCK")) << s.screenText();
    for (int i = 0; i < 7; ++i) s.send(RIGHT);
    s.send("m");
    ASSERT_TRUE(s.waitForTextAt(3, 3, "to Quillnest.")) << s.screenText();

    // Down the first child link, and Alt+A at the start of its text.
    s.send(SHIFT_DOWN);
    s.send(SHIFT_RIGHT);
    ASSERT_TRUE(s.waitForTextAt(3, 3, "Getting started")) << s.screenText();
    s.send(
        "\x1b"
        "a");
    ASSERT_TRUE(s.waitForTextAt(3, 3, " Welcome Getting started")) << s.screenText();
    s.send(SHIFT_LEFT);  // back onto the link, its line at the top
    ASSERT_TRUE(s.waitForTextAt(3, 5, "Getting started: typing")) << s.screenText();

    // SEARCH / REPLACE WORD: not case sensitive, the whole branch, no asking, record -> page.
    s.send("\x1b");
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send(RIGHT);  // FILE, MODE, SEARCH
    s.send(RIGHT);
    ASSERT_TRUE(s.waitForText("REPLACE WORD")) << s.screenText();
    s.send("r");
    ASSERT_TRUE(s.waitForText("CASE SENSITIVE")) << s.screenText();
    s.send("n");
    ASSERT_TRUE(s.waitForText("ENTIRE [B]RANCH")) << s.screenText();
    s.send("b");
    ASSERT_TRUE(s.waitForText("FOR EACH REPLACEMENT")) << s.screenText();
    s.send("n");
    ASSERT_TRUE(s.waitForText("WORD TO FIND?")) << s.screenText();
    s.send("record\r");
    ASSERT_TRUE(s.waitForText("REPLACEMENT WORD?")) << s.screenText();
    s.send("page\r");
    // Each changed record is saved as the walk leaves it.
    ASSERT_TRUE(s.waitFor([&] {
        return lower_file(dir / "guide.dat").find("record") == std::string::npos;
    })) << s.screenText();
    // The walk has ended when the status line is back: a key typed while it runs is its own.
    ASSERT_TRUE(s.waitFor([&] { return s.rowText(2).find("[Esc]-To Menu") != std::string::npos; }))
        << s.screenText();

    ASSERT_NO_FATAL_FAILURE(leave(s));

    const std::string saved = lower_file(dir / "guide.dat");
    EXPECT_NE(saved.find(" welcome getting started"), std::string::npos);
    EXPECT_NE(saved.find("to quillnest. a document is a tree of pages"), std::string::npos);
    EXPECT_EQ(problems(), "");
}

}  // namespace
}  // namespace qn::e2e
