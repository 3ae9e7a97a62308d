// Walks through the real programs: qnstart QN in a folder holding the demo's sample, open it,
// type, save, follow program links (at the root and three levels down) and come back through
// the launcher, leave, and find the text in the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "keys_and_glyphs.h"
#include "pty_session.h"
#include "sample_folder.h"
#include "tests/support/file_bytes.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

using test::file_bytes;

// The sample holds child links, a cross-reference and a program link.
class EditorWalkTest : public SampleFolderTest {
  protected:
    static bool cursor_on(PtySession& s, char32_t glyph) {
        return s.waitFor([&] { return s.cell(s.cursor().row, s.cursor().column).ch == glyph; });
    }
    void expect_sound() { EXPECT_EQ(problems(), ""); }
};

TEST_F(EditorWalkTest, OpenTypeSaveFollowAProgramLinkAndComeBack) {
    PtySession s(qnstart());
    ASSERT_NO_FATAL_FAILURE(open_guide(s));

    s.send("Typed in a pty. ");
    ASSERT_TRUE(s.waitForText("Typed in a pty. Welcome")) << s.screenText();
    s.send("\x1bs");  // Alt+S: SAVE
    ASSERT_TRUE(s.waitFor([&] {
        return file_bytes(dir / "guide.dat").find("Typed in a pty.") != std::string::npos;
    }));

    // Shift+Down three times: the two child links, then the program link; Shift+Right runs it.
    for (int i = 0; i < 3; ++i) s.send(SHIFT_DOWN);
    ASSERT_TRUE(cursor_on(s, PROGRAM_CELL)) << s.screenText();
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

    ASSERT_NO_FATAL_FAILURE(leave(s));
    EXPECT_NE(file_bytes(dir / "guide.dat").find("Typed in a pty. Welcome to Quillnest."),
              std::string::npos);
    EXPECT_EQ(fs::file_size(dir / "colr.qnf"), 1u);
    expect_sound();
    // The store's dump holds the typed line.
    const std::string records = dump();
    EXPECT_NE(records.find("Typed in a pty. Welcome"), std::string::npos) << records;
}

TEST_F(EditorWalkTest, AProgramLinkFollowedAtLevelThreeComesBackThereThroughTheLauncher) {
    PtySession s(qnstart());
    ASSERT_NO_FATAL_FAILURE(open_guide(s));

    // Down the first child link of each record: Getting started, One level deeper, Deeper still.
    const char* const records[] = {"Getting started", "One level deeper", "Deeper still"};
    for (int level = 1; level <= 3; ++level) {
        s.send(SHIFT_DOWN);
        ASSERT_TRUE(cursor_on(s, CHILD_CELL)) << s.screenText();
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
    ASSERT_TRUE(cursor_on(s, PROGRAM_CELL)) << s.screenText();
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

    ASSERT_NO_FATAL_FAILURE(leave(s));
    expect_sound();
}

TEST_F(EditorWalkTest, AccentedLettersTypedAsUtf8AreStoredInTheCodePage) {
    PtySession s(qnstart());
    ASSERT_NO_FATAL_FAILURE(open_guide(s));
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
    ASSERT_NO_FATAL_FAILURE(leave(s));
    expect_sound();
}

// Keys typed while the 80x25 notice hides the screen do nothing: here they would have opened
// the sample and typed into it, or deleted it from the file list (Ctrl+F, d, y).
TEST_F(EditorWalkTest, KeysTypedWhileTheNoticeHidesTheScreenDoNothing) {
    SessionOptions o = qnstart();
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
    ASSERT_NO_FATAL_FAILURE(leave(s));
    EXPECT_EQ(file_bytes(dir / "guide.dat").find("Typed blind"), std::string::npos);
    expect_sound();
}

}  // namespace
}  // namespace qn::e2e
