// qnmain started by hand the wrong way, and started the right way with its own hand-off block:
// what it leaves in the block, on the terminal and in the working directory.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "pty_session.h"
#include "state/shared_handoff_block.h"
#include "tests/support/temp_dir.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

// Runs qnmain directly in a pseudo-terminal, without qnstart, and checks what it leaves behind.
// Each test gets a fresh hand-off block and temporary folder; the block's descriptor number goes
// to the editor as its second argument, and after the exit the test reads the block, the output
// and the folder.
class EditorStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        shared = SharedHandoffBlock::create(error);
        ASSERT_TRUE(shared) << error;
    }

    SessionOptions editor(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program_path("qnmain"));
        SessionOptions o(std::move(arguments));
        o.cwd = dir.string();
        return o;
    }
    std::string descriptor() const { return std::to_string(shared->descriptor()); }
    HandoffBlock& block() { return shared->block(); }

    // Must stay ahead of dir, which is initialised from it: members are built in declaration
    // order.
    test::TempDir folder;
    const fs::path dir{folder.path()};
    std::optional<SharedHandoffBlock> shared;
};

// Gives -1 when there is no status or a signal ended the process, so neither can pass for exit
// code 0.
int exit_code(const std::optional<int>& status) {
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

TEST_F(EditorStartTest, ADescriptorThatIsNoHandoffBlockIsRefused) {
    const std::string file = (dir / "plain").string();
    const int plain = open(file.c_str(), O_RDWR | O_CREAT, 0600);  // inherited: no O_CLOEXEC
    ASSERT_GE(plain, 3);
    // In turn: the terminal itself, not a number, an ordinary empty file, and a high number.
    for (const std::string& bad :
         {std::string("1"), std::string("x"), std::to_string(plain), std::string("999")}) {
        PtySession s(editor({"\x0E", bad, "QN"}));
        const auto status = s.waitExit();
        EXPECT_NE(exit_code(status), 0) << bad;
        EXPECT_NE(s.output().find("qnmain must be started by qnstart"), std::string::npos)
            << bad << ": " << s.output();
        // The sequence that switches a terminal to its alternate screen.
        EXPECT_EQ(s.output().find("\x1b[?1049h"), std::string::npos) << "the screen is untouched";
    }
    close(plain);
    // Still empty, so the refused file was neither written to nor enlarged.
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(EditorStartTest, AModeByteThatIsNeitherModeLeavesOnlyTheQuitStatus) {
    block().setStatus(1);
    PtySession s(editor({"A", descriptor(), "QN"}));
    EXPECT_EQ(exit_code(s.waitExit()), 0);
    EXPECT_EQ(block().status(), QUIT_STATUS);
    EXPECT_TRUE(s.output().empty()) << s.output();
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(EditorStartTest, AFreshStartWithTheStartWordShowsTheFileListAndEndsCleanly) {
    PtySession s(editor({"\x0E", descriptor(), "qn"}));
    ASSERT_TRUE(s.waitForText("THERE ARE NO FILES ON THIS DIRECTORY")) << s.screenText();
    EXPECT_TRUE(s.waitForTextAt(3, 2, "PATH = Default"));
    // Each key waits for the text that shows its prompt is up.
    s.send("\x1b");
    ASSERT_TRUE(s.waitForText("EXIT")) << s.screenText();
    s.send("x");
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    EXPECT_EQ(exit_code(s.waitExit()), 0);
    EXPECT_EQ(s.restoreProblems(), "");
    EXPECT_EQ(block().status(), QUIT_STATUS);
    // The path loses its leading slash because "CD/" already supplies it: /tmp/a gives "/C
    // CD/tmp/a". canonical() resolves symbolic links in the folder's path.
    EXPECT_EQ(block().directoryCommand(), "/C CD/" + fs::canonical(dir).string().substr(1));
    EXPECT_TRUE(fs::exists(dir / "USERS.QNF"));
    EXPECT_EQ(fs::file_size(dir / "colr.qnf"), 1u);
}

}  // namespace
}  // namespace qn::e2e
