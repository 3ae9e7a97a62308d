// Tree editing through the real programs: qnstart QN on the demo's sample, a child link made,
// followed and written in, a cross-reference and an empty program link added (the program link
// run through the launcher and back), the child link deleted with its record, CHECK LINKS, and
// the store's checker on the files after every step.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pty_session.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* SHIFT_RIGHT = "\x1b[1;2C";
constexpr const char* SHIFT_LEFT = "\x1b[1;2D";
constexpr const char* LEFT = "\x1b[D";
constexpr const char* RIGHT = "\x1b[C";
constexpr const char* CHILD = "\u263A";
constexpr const char* XREF = "\u25AC";
constexpr const char* PROGRAM = "\u25BA";

class TreeEditingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qn-tree-editing-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        PtySession maker(SessionOptions({program_path("qn_demo_maker"), (dir / "guide").string()}));
        const auto made = maker.waitExit();
        ASSERT_TRUE(made && WIFEXITED(*made) && WEXITSTATUS(*made) == 0) << maker.output();
    }
    void TearDown() override { fs::remove_all(dir); }

    // What the checker and the layout's own reader find wrong; empty when the files are sound.
    std::string problems() {
        std::string out = run({program_path("qndoc"), "check", (dir / "guide").string()});
#ifdef QN_LAYOUT_VERIFY
        out += run({QN_PYTHON3, QN_LAYOUT_VERIFY, (dir / "guide").string()});
#endif
        return out;
    }
    static std::string run(std::vector<std::string> command) {
        PtySession check{SessionOptions(std::move(command))};
        const auto status = check.waitExit();
        if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return "";
        return check.output();
    }
    std::string dump() {
        PtySession d(SessionOptions({program_path("qndoc"), "dump", (dir / "guide").string()}));
        d.waitExit();
        return d.output();
    }
    static bool cursor_at(PtySession& s, int column) {
        return s.waitFor([&] { return s.cursor().row == 3 && s.cursor().column == column; });
    }

    fs::path dir;
};

TEST_F(TreeEditingTest, MakeFollowDeleteAndCheckLinksOnARealDocument) {
    SessionOptions o({program_path("qnstart"), "QN"});
    o.cwd = dir.string();
    PtySession s(o);
    ASSERT_TRUE(s.waitForTextAt(5, 5, "guide")) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForText("Welcome to Quillnest")) << s.screenText();

    s.send("\x1bm");  // Alt+M at the body's start
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(CHILD) + "Welcome")) << s.screenText();
    ASSERT_TRUE(cursor_at(s, 4));
    EXPECT_EQ(problems(), "");

    s.send(LEFT);
    ASSERT_TRUE(cursor_at(s, 3));
    s.send(SHIFT_RIGHT);
    ASSERT_TRUE(s.waitFor([&] { return s.rowText(1).find("Level:1") != std::string::npos; }))
        << s.screenText();
    s.send("Made in a pty");
    ASSERT_TRUE(s.waitForTextAt(3, 3, "Made in a pty")) << s.screenText();
    s.send(SHIFT_LEFT);
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(CHILD) + "Welcome")) << s.screenText();
    ASSERT_TRUE(cursor_at(s, 3));
    EXPECT_NE(dump().find("Made in a pty"), std::string::npos);

    s.send("\x1bx");  // Alt+X: to where the other path ends, the root
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(XREF) + CHILD + "Welcome")) << s.screenText();
    s.send("\x12");  // Ctrl+R: the TREE menu
    ASSERT_TRUE(s.waitForText("ADD PROGRAM")) << s.screenText();
    s.send("d");
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(XREF) + PROGRAM + CHILD + "Welcome"))
        << s.screenText();
    ASSERT_TRUE(cursor_at(s, 5));
    EXPECT_EQ(problems(), "");

    // The empty command goes through the launcher, which starts the editor again on the link.
    s.send(LEFT);
    ASSERT_TRUE(cursor_at(s, 4));
    const std::size_t before = s.output().size();
    s.send(SHIFT_RIGHT);
    // The editor leaves the alternate screen for the command and comes back.
    ASSERT_TRUE(
        s.waitFor([&] { return s.output().find("\x1b[?1049l", before) != std::string::npos; }));
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(XREF) + PROGRAM + CHILD + "Welcome"))
        << s.screenText();
    ASSERT_TRUE(cursor_at(s, 4)) << s.screenText();

    s.send(RIGHT);
    ASSERT_TRUE(cursor_at(s, 5));
    s.send(
        "\x1b"
        "d");  // Alt+D on the child link
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO DELETE THIS BRANCH")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(XREF) + PROGRAM + "Welcome")) << s.screenText();
    EXPECT_EQ(problems(), "");
    EXPECT_EQ(dump().find("Made in a pty"), std::string::npos);

    s.send("\x06");  // Ctrl+F: the FILE menu
    ASSERT_TRUE(s.waitForText("CHECK LINKS")) << s.screenText();
    s.send("h");
    ASSERT_TRUE(s.waitForText("THERE ARE ENOUGH LINKS!")) << s.screenText();
    s.send("\r");

    s.send("\x1b");
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send("x");
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(problems(), "");
}

}  // namespace
}  // namespace qn::e2e
