// The editor ended without EXIT, with typed text not yet saved: by a signal to it, to the
// launcher or to both, and by the launcher's death. The text is in the document afterwards, the
// document is sound, no editor is left running and the terminal is given back.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "process_table.h"
#include "pty_session.h"
#include "sample_folder.h"
#include "tests/support/file_bytes.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

using test::file_bytes;

class EditorEndTest : public SampleFolderTest {
  protected:
    // The sample opened from the file list of a launcher started by `argv`, and text typed
    // into its root.
    std::unique_ptr<PtySession> type_into_sample(std::vector<std::string> argv) {
        SessionOptions o(std::move(argv));
        o.cwd = dir.string();
        auto s = std::make_unique<PtySession>(o);
        open_guide(*s);
        s->send(TYPED);
        EXPECT_TRUE(s->waitForTextAt(3, 3, std::string(TYPED) + "Welcome")) << s->screenText();
        return s;
    }
    void expect_kept_and_sound() {
        EXPECT_NE(file_bytes(dir / "guide.dat").find(std::string(TYPED) + "Welcome"),
                  std::string::npos);
        EXPECT_EQ(problems(), "");
    }

    static constexpr const char* TYPED = "Typed, never saved. ";
};

TEST_F(EditorEndTest, ASignalToEndKeepsTheTypedText) {
    enum class Target { Terminal, Group, Editor, Launcher };
    const struct {
        int signal;
        Target target;
        const char* what;
    } cases[] = {
        {SIGHUP, Target::Terminal, "the terminal closed"},
        {SIGHUP, Target::Group, "SIGHUP to both"},
        {SIGTERM, Target::Editor, "SIGTERM to qnmain"},
        {SIGTERM, Target::Launcher, "SIGTERM to qnstart"},
        {SIGINT, Target::Editor, "SIGINT to qnmain"},
        {SIGQUIT, Target::Editor, "SIGQUIT to qnmain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(make_sample());
        const auto session = type_into_sample({program_path("qnstart"), "QN"});
        PtySession& s = *session;
        const pid_t editor = child_process(s.pid());
        ASSERT_GT(editor, 0);
        if (c.target == Target::Terminal) {
            s.hangUp();
        } else {
            kill(c.target == Target::Group      ? -s.pid()
                 : c.target == Target::Launcher ? s.pid()
                                                : editor,
                 c.signal);
        }
        const auto status = s.waitExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(process_state(editor), 0) << "qnmain still there";
        if (c.target != Target::Terminal) {
            EXPECT_EQ(s.restoreProblems(), "");
        }
        expect_kept_and_sound();
    }
}

// No file can take a byte (the editor's file size limit set to 0): SAVE fails and says so, the
// document stays as it was, and standard error shows the text, as no rescue file could be written
// either.
TEST_F(EditorEndTest, ASaveThatNoFileTakesLeavesTheDocumentAndShowsTheTextOnStandardError) {
    const std::string before = file_bytes(dir / "guide.dat");
    const auto session = type_into_sample({program_path("qnstart"), "QN"});
    PtySession& s = *session;
    const pid_t editor = child_process(s.pid());
    ASSERT_GT(editor, 0);
    const rlimit none{0, 0};
    ASSERT_EQ(prlimit(editor, RLIMIT_FSIZE, &none, nullptr), 0) << std::strerror(errno);
    s.send("\x1bs");  // Alt+S: SAVE
    ASSERT_TRUE(s.waitForText("RECORD NOT SAVED (FILE TOO LARGE), AND NO FILE TOOK ITS TEXT"))
        << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(s.restoreProblems(), "");
    EXPECT_NE(s.output().find(std::string("here it is:\r\n") + TYPED + "Welcome to Quillnest"),
              std::string::npos)
        << s.output();
    EXPECT_EQ(file_bytes(dir / "guide.dat"), before);
    EXPECT_FALSE(fs::exists(dir / "guide.rescue-1.txt"));
}

// qnstart killed outright: the kernel tells the editor, which saves and ends; the terminal is
// back in its normal mode for the shell that started qnstart.
TEST_F(EditorEndTest, TheLauncherKilledLeavesTheTextSavedAndNoEditorRunning) {
    const auto session = type_into_sample(
        {"/bin/sh", "-c", program_path("qnstart") + " QN; echo launcher gone; sleep 60"});
    PtySession& s = *session;
    const pid_t launcher = child_process(s.pid());
    ASSERT_GT(launcher, 0);
    const pid_t editor = child_process(launcher);
    ASSERT_GT(editor, 0);
    kill(launcher, SIGKILL);
    // The shell may write before the editor leaves the alternate screen, so it is looked for
    // in what was written.
    ASSERT_TRUE(s.waitFor([&] { return s.output().find("launcher gone") != std::string::npos; }));
    ASSERT_TRUE(s.waitFor([&] {
        const char state = process_state(editor);
        return state == 0 || state == 'Z';
    })) << "qnmain still running";
    ASSERT_TRUE(s.waitFor([&] { return !s.altScreen(); }));
    const termios modes = s.terminalModes();
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
    expect_kept_and_sound();
}

}  // namespace
}  // namespace qn::e2e
