// Walks through the real programs: qnstart QN in a folder holding the demo's sample, open it,
// type, save, follow program links (at the root and three levels down) and come back through
// the launcher, leave, and find the text in the files.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "pty_session.h"
#include "tests/support/file_bytes.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* SHIFT_DOWN = "\x1b[1;2B";
constexpr const char* SHIFT_RIGHT = "\x1b[1;2C";
constexpr const char* SHIFT_LEFT = "\x1b[1;2D";

using test::file_bytes;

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

    // qnstart QN in the folder, and the sample opened from the file list.
    std::unique_ptr<PtySession> open_sample() {
        SessionOptions o({program_path("qnstart"), "QN"});
        o.cwd = dir.string();
        auto s = std::make_unique<PtySession>(o);
        EXPECT_TRUE(s->waitForTextAt(5, 5, "guide")) << s->screenText();
        s->send("\r");
        EXPECT_TRUE(s->waitForText("Welcome to Quillnest")) << s->screenText();
        return s;
    }
    static bool cursor_on(PtySession& s, char32_t glyph) {
        return s.waitFor([&] { return s.cell(s.cursor().row, s.cursor().column).ch == glyph; });
    }
    // EXIT from the menu, the welcome page left with Enter, and both programs gone cleanly.
    static void leave(PtySession& s) {
        s.send("\x1b");  // the ring menu at FILE
        ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
        s.send("x");
        ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
        s.send("\r");
        const auto status = s.waitExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        EXPECT_EQ(s.restoreProblems(), "");
    }
    // The store's checker finds the document sound.
    void expect_sound() {
        PtySession check(
            SessionOptions({program_path("qndoc"), "check", (dir / "guide").string()}));
        const auto checked = check.waitExit();
        EXPECT_TRUE(checked && WIFEXITED(*checked) && WEXITSTATUS(*checked) == 0) << check.output();
    }

    fs::path dir;
};

TEST_F(EditorWalkTest, OpenTypeSaveFollowAProgramLinkAndComeBack) {
    const auto session = open_sample();
    PtySession& s = *session;

    s.send("Typed in a pty. ");
    ASSERT_TRUE(s.waitForText("Typed in a pty. Welcome")) << s.screenText();
    s.send("\x1bs");  // Alt+S: SAVE
    ASSERT_TRUE(s.waitFor([&] {
        return file_bytes(dir / "guide.dat").find("Typed in a pty.") != std::string::npos;
    }));

    // Shift+Down three times: the two child links, then the program link; Shift+Right runs it.
    for (int i = 0; i < 3; ++i) s.send(SHIFT_DOWN);
    ASSERT_TRUE(cursor_on(s, U'\u25BA')) << s.screenText();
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

    leave(s);
    EXPECT_NE(file_bytes(dir / "guide.dat").find("Typed in a pty. Welcome to Quillnest."),
              std::string::npos);
    EXPECT_EQ(fs::file_size(dir / "colr.qnf"), 1u);
    expect_sound();
    // The store's dump holds the typed line.
    PtySession dump(SessionOptions({program_path("qndoc"), "dump", (dir / "guide").string()}));
    dump.waitExit();
    EXPECT_NE(dump.output().find("Typed in a pty. Welcome"), std::string::npos) << dump.output();
}

TEST_F(EditorWalkTest, AProgramLinkFollowedAtLevelThreeComesBackThereThroughTheLauncher) {
    const auto session = open_sample();
    PtySession& s = *session;

    // Down the first child link of each record: Getting started, One level deeper, Deeper still.
    const char* const records[] = {"Getting started", "One level deeper", "Deeper still"};
    for (int level = 1; level <= 3; ++level) {
        s.send(SHIFT_DOWN);
        ASSERT_TRUE(cursor_on(s, U'\u263A')) << s.screenText();
        s.send(SHIFT_RIGHT);
        ASSERT_TRUE(s.waitForTextAt(3, 3, records[level - 1])) << s.screenText();
        ASSERT_TRUE(s.waitFor([&] {
            return s.rowText(1).find("Level:" + std::to_string(level)) != std::string::npos;
        })) << s.rowText(1);
    }
    // An unsaved change: following the program link writes it.
    s.send("Edited at level 3. ");
    ASSERT_TRUE(s.waitForTextAt(3, 3, "Edited at level 3. Deeper still")) << s.screenText();
    s.send(SHIFT_DOWN);
    ASSERT_TRUE(cursor_on(s, U'\u25BA')) << s.screenText();
    s.send(SHIFT_RIGHT);

    // The launcher runs the link's own command, then starts the editor again.
    ASSERT_TRUE(s.waitForText("This command was run from level 3")) << s.screenText();
    ASSERT_TRUE(s.waitForText("Press Enter to go back")) << s.screenText();
    EXPECT_NE(file_bytes(dir / "guide.dat").find("Edited at level 3. Deeper still"),
              std::string::npos);
    s.send("\r");

    ASSERT_TRUE(s.waitForTextAt(3, 3, "\u25BA A program link three levels down")) << s.screenText();
    ASSERT_TRUE(s.waitFor([&] { return s.cursor().row == 3 && s.cursor().column == 3; }))
        << s.screenText();
    EXPECT_NE(s.rowText(1).find("Level:3"), std::string::npos) << s.rowText(1);
    EXPECT_NE(s.rowText(1).find("Path Length:3"), std::string::npos) << s.rowText(1);

    // The whole path came back with it: Shift+Left goes up onto the link followed down.
    s.send(SHIFT_LEFT);
    ASSERT_TRUE(s.waitForTextAt(3, 3, "\u263A Deeper still")) << s.screenText();
    ASSERT_TRUE(s.waitFor([&] { return s.cursor().row == 3 && s.cursor().column == 3; }))
        << s.screenText();
    EXPECT_NE(s.rowText(1).find("Level:2"), std::string::npos) << s.rowText(1);

    leave(s);
    expect_sound();
}

TEST_F(EditorWalkTest, AccentedLettersTypedAsUtf8AreStoredInTheCodePage) {
    const auto session = open_sample();
    PtySession& s = *session;
    s.send(
        "Gr\xc3\xbc\xc3\x9f"
        "e aus K\xc3\xb6ln ");
    ASSERT_TRUE(
        s.waitForText("Gr\xc3\xbc\xc3\x9f"
                      "e aus K\xc3\xb6ln Welcome"))
        << s.screenText();
    s.send("\x1bs");  // Alt+S: SAVE
    ASSERT_TRUE(s.waitFor([&] {
        return file_bytes(dir / "guide.dat")
                   .find(
                       "Gr\x81\xe1"
                       "e aus K\x94ln Welcome") != std::string::npos;
    }));
    leave(s);
    expect_sound();
}

// Keys typed while the 80x25 notice hides the screen do nothing: here they would have opened
// the sample and typed into it, or deleted it from the file list (Ctrl+F, d, y).
TEST_F(EditorWalkTest, KeysTypedWhileTheNoticeHidesTheScreenDoNothing) {
    SessionOptions o({program_path("qnstart"), "QN"});
    o.cwd = dir.string();
    o.rows = 20;
    o.columns = 60;
    PtySession s(o);
    ASSERT_TRUE(s.waitForText("Quillnest needs an 80x25 terminal")) << s.screenText();
    ASSERT_TRUE(s.sendAndWaitTaken("\x06dy\rTyped blind. "));
    s.resize(25, 80);
    ASSERT_TRUE(s.waitForTextAt(5, 5, "guide")) << s.screenText();
    EXPECT_EQ(s.screenText().find("Quillnest needs"), std::string::npos) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForTextAt(3, 3, "Welcome to Quillnest")) << s.screenText();
    leave(s);
    EXPECT_EQ(file_bytes(dir / "guide.dat").find("Typed blind"), std::string::npos);
    expect_sound();
}

}  // namespace
}  // namespace qn::e2e
