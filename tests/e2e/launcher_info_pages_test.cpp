// qnstart with a page word or with no word, in a pseudo-terminal: the launcher starts the real
// editor, which shows the information pages or the welcome page and ends without touching a file.
#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "keys_and_glyphs.h"
#include "pty_session.h"
#include "tests/support/temp_dir.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

std::string footer(int page) {
    return "\u2588\u25BAPress [up/down] arrow to scroll; [Esc] to escape; [P] to print.  PAGE-" +
           std::to_string(page) + "\u25C4\u2588";
}

// The editor's last screen: its output replayed up to the point where it gives the terminal
// back, which also leaves the alternate screen that held it.
std::string last_screen_of_editor(const PtySession& s) {
    const std::string& out = s.output();
    std::size_t end = out.rfind(EXIT_STRING);
    if (end == std::string::npos) end = out.rfind(EXIT_STRING_KITTY);
    if (end == std::string::npos) return "(the editor never gave the terminal back)";
    VirtualTerminal term(25, 80);
    std::string replies;
    term.write(std::string_view(out).substr(0, end), replies);
    return term.text();
}

struct LauncherPages : ::testing::Test {
    SessionOptions qnstart(std::vector<std::string> words) {
        std::vector<std::string> argv{program_path("qnstart")};
        argv.insert(argv.end(), words.begin(), words.end());
        SessionOptions o(argv);
        o.cwd = dir.string();
        return o;
    }
    void expectCleanEnd(PtySession& s) {
        auto status = s.waitExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        EXPECT_TRUE(s.restoredAfterExit()) << s.restoreProblems();
        EXPECT_TRUE(fs::is_empty(dir)) << "a page run reads and writes no file";
    }
    // The footer at row 25 from column 2, once the page has that number.
    bool showsPage(PtySession& s, int page) { return s.waitForTextAt(25, 2, footer(page)); }

    test::TempDir folder;
    const fs::path dir{folder.path()};
};

TEST_F(LauncherPages, DescPagesScrollWithoutWrappingAndCloseNamingCommand) {
    PtySession s(qnstart({"desc"}));
    ASSERT_TRUE(showsPage(s, 1)) << s.screenText();
    EXPECT_NE(s.rowText(2).find("QUILLNEST  -  WHAT IT IS"), std::string::npos);
    EXPECT_TRUE(s.altScreen());

    s.send(DOWN);
    ASSERT_TRUE(showsPage(s, 2)) << s.screenText();
    EXPECT_NE(s.screenText().find("\u250C"), std::string::npos) << "the drawing's boxes";
    for (int page = 3; page <= 6; ++page) {
        s.send(DOWN);
        ASSERT_TRUE(showsPage(s, page)) << s.screenText();
    }
    // Down on the last page stays there, so Up then leads to page 5 (not back from page 1).
    s.send(DOWN);
    s.send(UP);
    ASSERT_TRUE(showsPage(s, 5)) << s.screenText();

    s.send(ESC);
    expectCleanEnd(s);
    const std::string closing = last_screen_of_editor(s);
    EXPECT_NE(closing.find("qnstart command"), std::string::npos) << closing;
    EXPECT_EQ(closing.find("PAGE-"), std::string::npos) << closing;
}

TEST_F(LauncherPages, PageWordInAnyCase) {
    PtySession s(qnstart({"CoMmAnD"}));
    ASSERT_TRUE(showsPage(s, 1)) << s.screenText();
    EXPECT_NE(s.rowText(2).find("LINKS, KEYS AND THE MENU"), std::string::npos);
    s.send(ESC);
    expectCleanEnd(s);
    EXPECT_NE(last_screen_of_editor(s).find("qnstart demo"), std::string::npos);
}

TEST_F(LauncherPages, NoWordShowsBothHalvesOfTheWelcomePage) {
    PtySession s(qnstart({}));
    ASSERT_TRUE(s.waitForTextAt(20, 5, " Press [Enter] to continue")) << s.screenText();
    EXPECT_NE(s.screenText().find("qnstart desc"), std::string::npos);
    s.send("\r");
    expectCleanEnd(s);
    const std::string last = last_screen_of_editor(s);
    EXPECT_EQ(last.find("Press [Enter]"), std::string::npos) << last;
    EXPECT_NE(last.find("Before you start the editor"), std::string::npos) << last;
    // ...and it stays readable on the terminal's own screen once the program has ended.
    EXPECT_NE(s.screenText().find("Before you start the editor"), std::string::npos)
        << s.screenText();
    // The launcher showed the editor's command line before the start, mode byte made visible.
    EXPECT_NE(s.output().find("qnmain ^N "), std::string::npos);
}

TEST_F(LauncherPages, UnknownWordShowsTheWelcomePage) {
    PtySession s(qnstart({"a;touch x"}));
    ASSERT_TRUE(s.waitForTextAt(20, 5, " Press [Enter] to continue")) << s.screenText();
    s.send("x");
    expectCleanEnd(s);
}

// An editor that is killed cannot give the terminal back; the launcher does, so its message and
// the shell after it are readable on the terminal's own screen.
TEST_F(LauncherPages, AKilledEditorLeavesTheTerminalAsItWas) {
    PtySession s(qnstart({"desc"}));
    ASSERT_TRUE(showsPage(s, 1)) << s.screenText();
    pid_t editor = 0;
    std::ifstream(fs::path("/proc") / std::to_string(s.pid()) / "task" / std::to_string(s.pid()) /
                  "children") >>
        editor;
    ASSERT_GT(editor, 0) << "no editor running under qnstart";
    ASSERT_EQ(kill(editor, SIGKILL), 0);
    auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGKILL) << *status;
    EXPECT_TRUE(s.restoredAfterExit()) << s.restoreProblems();
    EXPECT_NE(s.screenText().find("qnmain ended by signal 9"), std::string::npos) << s.screenText();
}

}  // namespace
}  // namespace qn::e2e
