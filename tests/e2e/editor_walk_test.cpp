// The whole walk through the real programs: qnstart QN in a folder holding a document, open it,
// type a line, save, follow a program link and come back, leave, and find the text in the files.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pty_session.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* SHIFT_DOWN = "\x1b[1;2B";
constexpr const char* SHIFT_RIGHT = "\x1b[1;2C";

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EditorWalkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qn-editor-walk-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The demo folder's sample: child links, a cross-reference and a program link.
        PtySession maker(SessionOptions({program_path("qn_demo_maker"), (dir / "guide").string()}));
        const auto made = maker.waitExit();
        ASSERT_TRUE(made && WIFEXITED(*made) && WEXITSTATUS(*made) == 0) << maker.output();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(EditorWalkTest, OpenTypeSaveFollowAProgramLinkAndComeBack) {
    SessionOptions o({program_path("qnstart"), "QN"});
    o.cwd = dir.string();
    PtySession s(o);
    ASSERT_TRUE(s.waitForTextAt(5, 5, "guide")) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForText("Welcome to Quillnest")) << s.screenText();

    s.send("Typed in a pty. ");
    ASSERT_TRUE(s.waitForText("Typed in a pty. Welcome")) << s.screenText();
    s.send("\x1bs");  // Alt+S: SAVE
    ASSERT_TRUE(s.waitFor([&] {
        return file_bytes(dir / "guide.dat").find("Typed in a pty.") != std::string::npos;
    }));

    // Shift+Down three times: the two child links, then the program link; Shift+Right runs it.
    for (int i = 0; i < 3; ++i) s.send(SHIFT_DOWN);
    ASSERT_TRUE(s.waitFor([&] {
        return s.cell(s.cursor().row, s.cursor().column).ch == U'\u25BA';
    })) << s.screenText();
    s.send(SHIFT_RIGHT);
    ASSERT_TRUE(s.waitForText("Hello from a program link")) << s.screenText();
    ASSERT_TRUE(s.waitForText("Press Enter")) << s.screenText();
    s.send("\r");

    // The editor starts again in the same record, the link's line at the top of the window and
    // the cursor on the program link.
    ASSERT_TRUE(s.waitForTextAt(3, 3, "\u25BA A program link")) << s.screenText();
    ASSERT_TRUE(s.waitFor([&] { return s.cursor().row == 3 && s.cursor().column == 3; }))
        << s.screenText();
    EXPECT_EQ(s.cell(1, 57).ch, U'R') << "still the root: " << s.rowText(1);

    s.send("\x1b");  // the ring menu at FILE
    ASSERT_TRUE(s.waitForText("EXIT")) << s.screenText();
    s.send("x");
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(s.restoreProblems(), "");

    EXPECT_NE(file_bytes(dir / "guide.dat").find("Typed in a pty. Welcome to Quillnest."),
              std::string::npos);
    EXPECT_EQ(fs::file_size(dir / "colr.qnf"), 1u);

    // The store's checker finds the document sound; its dump holds the typed line.
    PtySession check(SessionOptions({program_path("qndoc"), "check", (dir / "guide").string()}));
    const auto checked = check.waitExit();
    EXPECT_TRUE(checked && WIFEXITED(*checked) && WEXITSTATUS(*checked) == 0) << check.output();
    PtySession dump(SessionOptions({program_path("qndoc"), "dump", (dir / "guide").string()}));
    dump.waitExit();
    EXPECT_NE(dump.output().find("Typed in a pty. Welcome"), std::string::npos) << dump.output();
}

}  // namespace
}  // namespace qn::e2e
