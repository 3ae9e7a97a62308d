// The real qnstart against a stand-in editor named qnmain, in a scratch directory.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_processes.h"
#include "tests/support/file_bytes.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

// Runs the built launcher as a child process in a scratch directory, with a fake editor copied
// beside it. The plan file scripts what the fake editor does at successive starts, and it leaves
// one line per start in the file runs, which this helper reads; a missing file gives no lines. A
// test writes the plan, starts the launcher, waits for it and then compares its status, its
// captured output and the files left behind. Lines in runs accumulate, so tests that launch
// repeatedly and count them remove the file first.
std::vector<std::string> lines_of(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct Result {
    int status = -1;
    std::string out, err;
};

struct Qnstart : ::testing::Test {
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/qnstart_test_XXXXXX";
        root = mkdtemp(tmpl);
        work = root / "work";
        fs::create_directories(root / "bin");
        fs::create_directories(work);
        // Copies, not links: the launcher looks beside its own resolved executable.
        fs::copy_file(QN_QNSTART_PATH, root / "bin/qnstart");
        fs::copy_file(QN_FAKE_EDITOR_PATH, root / "bin/qnmain");
        // This is the child's whole environment, since execve gets nothing else. PATH must stay at
        // index 1, where a later test replaces it; COMSPEC is unset unless a test appends it.
        env = {"QN_FAKE_DIR=" + root.string(), "PATH=/usr/bin:/bin"};
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes one step per line, replacing an earlier plan. In "0 DIR" the number is the status
    // left in the block and the rest is the program command; "3" quits, and "exit 4" makes the
    // editor itself fail.
    void plan(const std::vector<std::string>& steps) {
        std::ofstream p(root / "plan");
        for (const auto& s : steps) p << s << '\n';
    }

    Result run(const fs::path& program, const std::vector<std::string>& args) {
        return finish(start(program, args));
    }

    // Returns without waiting, so that a test can signal the launcher while it runs. Each pid must
    // be handed to finish(), which reaps it.
    pid_t start(const fs::path& program, const std::vector<std::string>& args) {
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> cargv, cenv;
            for (auto& a : argv) cargv.push_back(a.data());
            cargv.push_back(nullptr);
            for (auto& e : env) cenv.push_back(e.data());
            cenv.push_back(nullptr);
            // _exit keeps the forked copy of the test runner from flushing inherited buffers or
            // running exit handlers. Status 120 means the directory change failed, 121 that execve
            // did.
            if (chdir(work.c_str()) != 0) _exit(120);
            int in = open("/dev/null", O_RDONLY);
            int out = open((root / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            // Has to follow the dup2 calls, which would otherwise open the descriptor again.
            if (closedDescriptor >= 0) close(closedDescriptor);
            // Whatever the test runner was started with, qnstart gets the default stop signals.
            signal(SIGTERM, SIG_DFL);
            signal(SIGHUP, SIG_DFL);
            if (childSignalIgnored) signal(SIGCHLD, SIG_IGN);  // kept across exec
            execve(cargv[0], cargv.data(), cenv.data());
            _exit(121);
        }
        return pid;
    }

    // The output files are read after the wait, when the launcher has finished writing. Death by a
    // signal becomes 200, so it cannot be confused with a launcher that exits by itself with 128 +
    // signal.
    Result finish(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 200, test::file_bytes(root / "stdout"),
                test::file_bytes(root / "stderr")};
    }
    Result qnstart(const std::vector<std::string>& args) { return run(root / "bin/qnstart", args); }

    // The descriptor number the first start received.
    std::string block_descriptor() {
        // For "^N|7|word|status=3" the bars stand at 2 and 4, so the field starts at 3 and is 4 -
        // 2 - 1 = 1 character long: "7".
        auto runs = lines_of(root / "runs");
        if (runs.empty()) return "?";
        auto first = runs[0].find('|');
        return runs[0].substr(first + 1, runs[0].find('|', first + 1) - first - 1);
    }

    fs::path root;
    fs::path work;              // the directory qnstart is started in
    int closedDescriptor = -1;  // a standard descriptor qnstart is started without
    bool childSignalIgnored = false;
    std::vector<std::string> env;
};

TEST_F(Qnstart, WordReachesOnlyTheFirstStartAndNeverAShell) {
    plan({"0 echo ran >> ran.log", "3"});
    // A shell given this word would run touch and create x in the work directory. The second
    // argument must not show up in any start.
    Result r = qnstart({"a;touch x", "ignored"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string fd = block_descriptor();
    // The status in a line is the one that start found in the block. The first start finds 3 and
    // its step stores 0, which the second then reports.
    EXPECT_EQ(lines_of(root / "runs"), (std::vector<std::string>{"^N|" + fd + "|a;touch x|status=3",
                                                                 "^O|" + fd + "|status=0"}));
    EXPECT_FALSE(fs::exists(work / "x")) << "the word was read by a shell";
    EXPECT_EQ(test::file_bytes(work / "ran.log"), "ran\n")
        << "the program link's command runs in the start directory";
    EXPECT_EQ(r.out, (root / "bin/qnmain").string() + " ^N " + fd + " a;touch x\n");
}

TEST_F(Qnstart, HelpSaysHowToStartItAndStartsNothing) {
    // Should the editor be started by mistake, this plan makes it quit at once, and the runs file
    // still gives it away.
    plan({"3"});
    const Result r = qnstart({"--help"});
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 tests for a prefix, so the usage line must come first.
    EXPECT_EQ(r.out.rfind("usage: qnstart [WORD]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("QN "), std::string::npos);
    EXPECT_TRUE(lines_of(root / "runs").empty()) << "the editor was started";
}

TEST_F(Qnstart, PiecesGoToComspecEachAsDashC) {
    fs::path shell = root / "logging-sh";
    {
        // The inner scope closes the script before it is run: Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream s(shell);
        // Logs its arguments, then the targets of its own open descriptors, which would reveal an
        // inherited hand-off block by name.
        s << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$QN_FAKE_DIR/shell.log\"\n"
             "for f in /proc/$$/fd/*; do readlink \"$f\"; done >> \"$QN_FAKE_DIR/fds.log\"\n";
    }
    fs::permissions(shell, fs::perms::owner_all);
    env.push_back("COMSPEC=" + shell.string());
    // The statuses 1 and 2 differ so that the third start can show which one it found: 2, left by
    // the second step.
    plan({"1 DIR;PAUSE", "2 X;", "3"});
    Result r = qnstart({});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines_of(root / "shell.log"),
              (std::vector<std::string>{"-c DIR", "-c PAUSE", "-c X"}));
    EXPECT_EQ(test::file_bytes(root / "fds.log").find("quillnest-handoff"), std::string::npos)
        << "commands must not reach the hand-off block";
    auto runs = lines_of(root / "runs");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].substr(0, 3), "^O|");
    EXPECT_NE(runs[2].find("status=2"), std::string::npos) << "the block carries over untouched";
}

TEST_F(Qnstart, StopsWhenTheInterpreterIsMissing) {
    env.push_back("COMSPEC=" + (root / "no-such-shell").string());
    // The second step is there to be left unused; one line in runs proves that the loop ended at
    // the failed piece.
    plan({"0 DIR", "0 DIR"});
    Result r = qnstart({"qn"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot run the command interpreter"), std::string::npos) << r.err;
    EXPECT_EQ(lines_of(root / "runs").size(), 1u) << "the editor is not started again";
}

TEST_F(Qnstart, FindsTheEditorOnPathOrStopsWithoutIt) {
    // A launcher with no editor beside it has to search PATH. The first run finds none there, the
    // second finds the one in bin after passing a directory that does not exist.
    fs::create_directories(root / "alone");
    fs::copy_file(root / "bin/qnstart", root / "alone/qnstart");
    Result missing = run(root / "alone/qnstart", {"qn"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot find qnmain"), std::string::npos) << missing.err;

    env[1] = "PATH=/nonexistent:" + (root / "bin").string();
    Result found = run(root / "alone/qnstart", {"qn"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(lines_of(root / "runs").size(), 1u);
}

TEST_F(Qnstart, AClosedStandardDescriptorIsNotTakenByTheBlock) {
    for (int closed : {0, 1, 2}) {
        fs::remove(root / "runs");
        closedDescriptor = closed;
        Result r = qnstart({"desc"});
        EXPECT_EQ(r.status, 0) << "descriptor " << closed << " closed: " << r.err;
        ASSERT_EQ(lines_of(root / "runs").size(), 1u) << closed;
        // The kernel hands out the lowest free number, so a block opened while 0, 1 or 2 is closed
        // could land there and be taken for standard input or output.
        EXPECT_GE(std::stoi(block_descriptor()), 3) << closed;
    }
}

TEST_F(Qnstart, TermOrHangupWhileACommandRunsEndsTheCommandThenTheLauncher) {
    // A launcher that died at once would leave its child on the terminal, fighting the shell
    // for it; it passes the signal on and stops once the child is gone, starting nothing more.
    for (int sig : {SIGTERM, SIGHUP}) {
        fs::remove(root / "runs");
        fs::remove(work / "command.pid");
        // The pid is written under another name and then moved, so a reader cannot see a
        // half-written file. exec lets sleep keep the shell's pid, making the recorded process the
        // one that must end. The semicolon makes the echo a second piece, which must not run.
        plan(
            {"0 echo $$ > command.pid.new && mv command.pid.new command.pid && exec sleep 60;"
             "echo next >> next.log"});
        const pid_t launcher = start(root / "bin/qnstart", {});
        const pid_t command = test::pid_written_to(work / "command.pid");
        // FAIL leaves the test at once, so the launcher is killed and reaped first.
        if (command <= 0) {
            kill(launcher, SIGKILL);
            finish(launcher);
            FAIL() << sig << ": the command never started";
        }
        kill(launcher, sig);
        Result r = finish(launcher);
        // 143 for SIGTERM and 129 for SIGHUP. A launcher killed outright would give 200 instead.
        EXPECT_EQ(r.status, 128 + sig) << sig << ": " << r.err;
        EXPECT_FALSE(test::still_running(command)) << sig << ": the command was left running";
        if (test::still_running(command)) kill(command, SIGKILL);
        EXPECT_FALSE(fs::exists(work / "next.log")) << sig << ": the next piece ran";
        EXPECT_EQ(lines_of(root / "runs").size(), 1u) << sig << ": the editor was started again";
    }
}

TEST_F(Qnstart, AFailingEditorStopsTheLauncherWithItsStatus) {
    // With SIGCHLD ignored the kernel reaps children by itself and a wait finds no status, so the
    // 4 would be lost unless the launcher restores the default handling.
    for (bool ignored : {false, true}) {
        // Started by a program that ignores SIGCHLD, the launcher must still see the status.
        childSignalIgnored = ignored;
        fs::remove(root / "runs");
        plan({"exit 4"});
        EXPECT_EQ(qnstart({}).status, 4) << "SIGCHLD ignored: " << ignored;
        EXPECT_EQ(lines_of(root / "runs").size(), 1u);
    }
}

}  // namespace
}  // namespace qn
