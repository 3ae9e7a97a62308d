// Branch transfer through the real programs: qnstart QN on the demo's sample, a child link
// picked, its branch copied and then moved, the root exported as a new document and that
// document imported back, the store's checker on both documents after every step.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_session.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* SHIFT_DOWN = "\x1b[1;2B";
constexpr const char* SHIFT_END = "\x1b[1;2F";
constexpr const char* DOWN = "\x1b[B";
constexpr const char* LEFT = "\x1b[D";
constexpr const char* RIGHT = "\x1b[C";
constexpr const char* F10 = "\x1b[21~";
constexpr const char* CHILD = "\u263A";
constexpr char32_t CHILD_CELL = U'\u263A';

class BranchTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qn-branch-transfer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        PtySession maker(SessionOptions({program_path("qn_demo_maker"), (dir / "guide").string()}));
        const auto made = maker.waitExit();
        ASSERT_TRUE(made && WIFEXITED(*made) && WEXITSTATUS(*made) == 0) << maker.output();
    }
    void TearDown() override { fs::remove_all(dir); }

    // qndoc's verdict on a document: empty when it is sound, else what it printed.
    std::string problems(const std::string& name) {
        PtySession check(SessionOptions({program_path("qndoc"), "check", (dir / name).string()}));
        const auto status = check.waitExit();
        if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return "";
        return check.output();
    }
    std::string dump(const std::string& name) {
        PtySession d(SessionOptions({program_path("qndoc"), "dump", (dir / name).string()}));
        d.waitExit();
        return d.output();
    }
    int count_in_dump(const std::string& name, const std::string& text) {
        const std::string all = dump(name);
        int n = 0;
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
    // Waits until the editor reads keys again, so that the last command's writes are all on disk
    // before qndoc opens the files: a cursor key moves the cursor only once the command is over.
    static bool settled(PtySession& s) {
        const auto before = s.cursor();
        s.send(before.column <= 3 ? RIGHT : LEFT);
        return s.waitFor(
            [&] { return s.cursor().row != before.row || s.cursor().column != before.column; });
    }
    static bool cursor_on_child(PtySession& s) {
        return s.waitFor(
            [&] { return s.cell(s.cursor().row, s.cursor().column).ch == CHILD_CELL; });
    }

    fs::path dir;
};

TEST_F(BranchTransferTest, CopyMoveExportAndImportOnRealDocuments) {
    const int gettingStarted = count_in_dump("guide", "Getting started");
    SessionOptions o({program_path("qnstart"), "QN"});
    o.cwd = dir.string();
    PtySession s(o);
    ASSERT_TRUE(s.waitForTextAt(5, 5, "guide")) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForText("Welcome to Quillnest")) << s.screenText();

    // Pick the first child link ("Getting started", record 2).
    s.send(SHIFT_DOWN);
    ASSERT_TRUE(cursor_on_child(s)) << s.screenText();
    s.send("\x1bp");
    ASSERT_TRUE(s.waitForText("CURRENT LINK HAS BEEN PICKED!")) << s.screenText();
    s.send("\r");

    // Copy its whole branch to the start of the body.
    s.send(F10);
    s.send(
        "\x1b"
        "c");
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO COPY THE PICKED LINK")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("HOW MANY LEVELS DO YOU WANT COPIED")) << s.screenText();
    s.send("a");
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(CHILD) + "Welcome")) << s.screenText();
    ASSERT_TRUE(settled(s)) << s.screenText();
    EXPECT_EQ(problems("guide"), "");

    // Move the picked link, with its branch, to the end of the record.
    s.send(SHIFT_END);
    s.send("\x1bt");
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO MOVE THE PICKED LINK")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(cursor_on_child(s)) << s.screenText();
    ASSERT_TRUE(settled(s)) << s.screenText();
    EXPECT_EQ(problems("guide"), "");
    // Record 2's entry now follows those of records 3 and 4.
    EXPECT_NE(dump("guide").find("4\\u0003\\u00042\\u0003\\u0004"), std::string::npos);

    // Export the root with two levels as "part".
    s.send(F10);
    s.send("\x06");  // Ctrl+F: the FILE menu
    ASSERT_TRUE(s.waitForText("EXPORT TREE")) << s.screenText();
    s.send("e");
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO EXPORT THIS BRANCH")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("HOW MANY LEVELS DO YOU WANT EXPORTED")) << s.screenText();
    s.send("2\r");
    ASSERT_TRUE(s.waitForText("ENTER NEW FILE NAME")) << s.screenText();
    s.send("part\r");
    // Back in the editor with status line 2 on row 2, the cursor where it was.
    ASSERT_TRUE(s.waitFor([&] { return s.rowText(2).find("[Esc]-To Menu") != std::string::npos; }))
        << s.screenText();
    ASSERT_TRUE(settled(s)) << s.screenText();
    EXPECT_TRUE(fs::exists(dir / "part.dat"));
    EXPECT_EQ(problems("part"), "");
    EXPECT_EQ(problems("guide"), "");

    // Import "part" as a new child at the end of the root.
    s.send(SHIFT_END);
    s.send("\x06");
    ASSERT_TRUE(s.waitForText("IMPORT TREE")) << s.screenText();
    s.send("i");
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO IMPORT A FILE")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("HOW MANY LEVELS DO YOU WANT IMPORTED")) << s.screenText();
    s.send("a");
    ASSERT_TRUE(s.waitForTextAt(6, 5, "part")) << s.screenText();
    s.send(DOWN);
    s.send("\r");
    ASSERT_TRUE(cursor_on_child(s)) << s.screenText();
    ASSERT_TRUE(settled(s)) << s.screenText();
    EXPECT_EQ(problems("guide"), "");
    EXPECT_EQ(problems("part"), "");

    s.send("\x1b");
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send("x");
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(problems("guide"), "");
    // The root names "Getting started" once, record 2 holds it: the copy adds one, the import
    // of the exported root, record 2 and its copy three more.
    EXPECT_EQ(count_in_dump("guide", "Getting started"), gettingStarted + 4);
}

}  // namespace
}  // namespace qn::e2e
