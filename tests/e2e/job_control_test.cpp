// Stop and continue in an interactive shell with job control, as a user's `kill -TSTP` and `fg`
// do: whichever of the two programs is stopped, the pair stops, the shell gets the terminal
// back as it was, and `fg` brings the editor back exactly as it was left, keys working.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "process_table.h"
#include "pty_session.h"
#include "sample_folder.h"
#include "tests/support/file_bytes.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

bool stopped(pid_t pid) {
    return process_state(pid) == 'T';
}

using test::file_bytes;

// An interactive bash with job control in the sample's folder, qnstart QN started from it and
// the sample opened.
class JobControlTest : public SampleFolderTest {
  protected:
    SessionOptions shell() const {
        SessionOptions o({"/bin/bash", "--norc", "--noprofile", "-i"});
        o.cwd = dir.string();
        o.env = {"PS1=qnshell$ ", "HISTFILE=/dev/null"};
        return o;
    }
    static void open_from_shell(PtySession& s) {
        ASSERT_TRUE(s.waitForText("qnshell$")) << s.screenText();
        s.send(program_path("qnstart") + " QN\r");
        ASSERT_NO_FATAL_FAILURE(open_guide(s));
    }
};

TEST_F(JobControlTest, WhicheverProgramIsStoppedThePairStopsAndFgBringsTheEditorBack) {
    enum class Target { Group, Editor, Launcher };
    const struct {
        Target target;
        int signal;
        const char* name;
    } cases[] = {
        {Target::Group, SIGTSTP, "the process group"},
        {Target::Editor, SIGTSTP, "qnmain alone"},
        {Target::Launcher, SIGTSTP, "qnstart alone"},
        // It cannot give the terminal back itself: the launcher does.
        {Target::Editor, SIGSTOP, "qnmain alone, by SIGSTOP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(make_sample());
        PtySession s(shell());
        ASSERT_NO_FATAL_FAILURE(open_from_shell(s));
        s.send("Typed before the stop. ");
        ASSERT_TRUE(s.waitForTextAt(3, 3, "Typed before the stop. Welcome")) << s.screenText();
        ASSERT_TRUE(s.waitFor([&] { return s.cursor().visible && s.cursor().column == 26; }));
        const std::string before = s.screenText();
        const CursorState cursorBefore = s.cursor();

        const pid_t launcher = child_process(s.pid());
        ASSERT_GT(launcher, 0);
        const pid_t editor = child_process(launcher);
        ASSERT_GT(editor, 0);
        switch (c.target) {
            case Target::Group:
                kill(-launcher, c.signal);  // the shell made qnstart its job's group leader
                break;
            case Target::Editor:
                kill(editor, c.signal);
                break;
            case Target::Launcher:
                kill(launcher, c.signal);
                break;
        }
        ASSERT_TRUE(s.waitFor([&] { return stopped(launcher) && stopped(editor); }));
        ASSERT_TRUE(s.waitForText("Stopped")) << s.screenText();  // the shell says so
        EXPECT_FALSE(s.altScreen());
        EXPECT_TRUE(s.cursor().visible);
        EXPECT_EQ(s.modes().modifyOtherKeys, 0);

        s.send("fg\r");
        ASSERT_TRUE(s.waitFor([&] { return s.altScreen() && s.screenText() == before; }))
            << s.screenText();
        EXPECT_TRUE(s.waitFor([&] {
            return s.cursor().row == cursorBefore.row && s.cursor().column == cursorBefore.column;
        }));
        s.send("More. ");
        ASSERT_TRUE(s.waitForTextAt(3, 3, "Typed before the stop. More. Welcome"))
            << s.screenText();

        s.send("\x1b");  // the ring menu at FILE, then EXIT and the closing page
        ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
        s.send("x");
        ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
        s.send("\r");
        ASSERT_TRUE(s.waitFor([&] { return child_process(s.pid()) == 0; }));
        s.send("exit\r");
        s.waitExit();
        EXPECT_NE(file_bytes(dir / "guide.dat").find("Typed before the stop. More. Welcome"),
                  std::string::npos);
    }
}

// qnmain stopped, then qnstart killed: the shell has the terminal back, and the editor, when it
// is continued, saves and ends from the background instead of taking the terminal again.
TEST_F(JobControlTest, AnEditorWhoseLauncherWasKilledEndsFromTheBackground) {
    PtySession s(shell());
    ASSERT_NO_FATAL_FAILURE(open_from_shell(s));
    s.send("Typed before the kill. ");
    ASSERT_TRUE(s.waitForTextAt(3, 3, "Typed before the kill. Welcome")) << s.screenText();
    const pid_t launcher = child_process(s.pid());
    ASSERT_GT(launcher, 0);
    const pid_t editor = child_process(launcher);
    ASSERT_GT(editor, 0);

    kill(editor, SIGSTOP);
    ASSERT_TRUE(s.waitForText("Stopped")) << s.screenText();
    kill(launcher, SIGKILL);
    ASSERT_TRUE(s.waitFor([&] { return process_state(launcher) == 0; }));
    kill(editor, SIGCONT);
    ASSERT_TRUE(s.waitFor([&] {
        const char state = process_state(editor);
        return state == 0 || state == 'Z';
    })) << "qnmain is in state "
        << process_state(editor);
    EXPECT_TRUE(s.waitFor([&] { return !s.altScreen(); }));
    EXPECT_NE(file_bytes(dir / "guide.dat").find("Typed before the kill. Welcome"),
              std::string::npos);
    s.send("exit\r");
    s.waitExit();
}

}  // namespace
}  // namespace qn::e2e
