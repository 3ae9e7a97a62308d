// The built qndoc program: output that cannot be written is reported and fails the run, so a
// dump cut short never passes for a whole one.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/store_fixture.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace qn {
namespace {

struct QndocRun {
    int status = -1;
    std::string err;
};

// Runs qndoc with standard output on `outPath` and returns its exit status and standard error.
QndocRun run_qndoc(const std::string& command, const std::string& document,
                   const std::string& outPath, const std::string& errPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = QN_QNDOC_PATH;
    std::vector<char*> argv = {program.data(), const_cast<char*>(command.c_str()),
                               const_cast<char*>(document.c_str()), nullptr};
    pid_t pid = -1;
    QndocRun run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
            run.status = WEXITSTATUS(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errPath);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

class Qndoc : public test::StoreFixture {
  public:
    Qndoc() {
        // A dump line longer than the output buffer, so a write fails before the last flush too.
        set_body(ROOT_RECORD, std::string(12000, 'x'));
        for (const char* ext : {".idx", ".dat"}) {
            const auto& bytes = disk.contents(std::string("doc") + ext);
            std::ofstream(dir.path(std::string("doc") + ext), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    }
    test::TempDir dir;
};

TEST_F(Qndoc, AFullDiskFailsTheRunAndSaysSo) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    for (const char* command : {"dump", "check"}) {
        QndocRun run = run_qndoc(command, dir.path("doc"), "/dev/full", dir.path("err"));
        EXPECT_EQ(run.status, 3) << command;
        EXPECT_EQ(run.err, "qndoc: cannot write the output: No space left on device\n") << command;
    }
}

TEST_F(Qndoc, AWritableOutputTakesTheWholeDump) {
    QndocRun run = run_qndoc("dump", dir.path("doc"), dir.path("out"), dir.path("err"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::ifstream in(dir.path("out"));
    std::string out(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(out, dump_document(disk, "doc").at(0) + "\n");
}

}  // namespace
}  // namespace qn
