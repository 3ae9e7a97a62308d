// The text commands in the real programs: a block cut out of the demo sample's root and added
// in one of its children, then a word replaced over the root's whole branch from the SEARCH
// menu, and every changed record found in the files.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "pty_session.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* RIGHT = "\x1b[C";
constexpr const char* SHIFT_DOWN = "\x1b[1;2B";
constexpr const char* SHIFT_RIGHT = "\x1b[1;2C";
constexpr const char* SHIFT_LEFT = "\x1b[1;2D";

std::string lower_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return bytes;
}

TEST(EditorTextCommandsTest, ABlockMovesBetweenRecordsAndAWordIsReplacedOverTheBranch) {
    std::string pattern = (fs::temp_directory_path() / "qn-text-commands-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    PtySession maker(SessionOptions({program_path("qn_demo_maker"), (dir / "guide").string()}));
    ASSERT_TRUE(maker.waitExit().has_value());
    ASSERT_NE(lower_file(dir / "guide.dat").find("record"), std::string::npos);

    SessionOptions o({program_path("qnstart"), "QN"});
    o.cwd = dir.string();
    PtySession s(o);
    ASSERT_TRUE(s.waitForTextAt(5, 5, "guide")) << s.screenText();
    s.send("\r");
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

    s.send("\x06");  // Ctrl+F: the menu at FILE, then EXIT
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send("x");
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

    const std::string saved = lower_file(dir / "guide.dat");
    EXPECT_NE(saved.find(" welcome getting started"), std::string::npos);
    EXPECT_NE(saved.find("to quillnest. a document is a tree of pages"), std::string::npos);
    PtySession check(SessionOptions({program_path("qndoc"), "check", (dir / "guide").string()}));
    const auto checked = check.waitExit();
    EXPECT_TRUE(checked && WIFEXITED(*checked) && WEXITSTATUS(*checked) == 0) << check.output();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qn::e2e
