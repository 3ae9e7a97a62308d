// The terminal backend on a real pseudo-terminal: what qn_screen_demo draws arrives as the right
// colours, glyphs and cursor, keys decode, and the terminal is given back on every way out.
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include "pty_session.h"

namespace qn::e2e {
namespace {

constexpr int ANSI_BLACK = 0, ANSI_RED = 1, ANSI_BLUE = 4, ANSI_WHITE = 7, ANSI_BRIGHT_WHITE = 15;

SessionOptions demo(bool kitty = false) {
    SessionOptions o({program_path("qn_screen_demo")});
    o.kittyTerminal = kitty;
    return o;
}

// Started and drawn: the title is up and the cursor has been placed.
void start(PtySession& s) {
    ASSERT_TRUE(s.waitForText("Quillnest screen demo")) << s.screenText();
    ASSERT_TRUE(s.waitFor([&] { return s.cursor().visible; })) << s.screenText();
}

TEST(ScreenDemoTest, ColoursGlyphsAndCursorReachTheTerminal) {
    PtySession s(demo());
    start(s);
    EXPECT_TRUE(s.altScreen());

    // Title bar: PC black on light grey; the screen: PC white on blue, which is ANSI blue.
    EXPECT_EQ(s.cell(1, 2).bg, ANSI_WHITE);
    EXPECT_EQ(s.cell(1, 2).fg, ANSI_BLACK);
    EXPECT_EQ(s.cell(2, 40).bg, ANSI_BLUE);
    EXPECT_FALSE(s.cell(2, 40).bold);

    // The double box and the link glyphs, as their Unicode counterparts.
    EXPECT_EQ(s.cell(3, 3).ch, U'\u2554');
    EXPECT_EQ(s.cell(3, 42).ch, U'\u2557');
    EXPECT_EQ(s.cell(10, 3).ch, U'\u255A');
    EXPECT_EQ(s.cell(3, 3).fg, ANSI_BRIGHT_WHITE);
    EXPECT_NE(s.rowText(4).find("\u263A child  \u25AC x-ref  \u25BA program"), std::string::npos)
        << s.rowText(4);
    EXPECT_NE(s.rowText(6).find("\u2591\u2591 \u2592\u2592 \u2593\u2593 \u2588\u2588"),
              std::string::npos);
    EXPECT_EQ(s.cell(7, 5).ch, U'\u250C');

    // PC red with the blink bit: ANSI red, blinking; the text between does not blink.
    EXPECT_TRUE(s.cell(15, 3).blink);
    EXPECT_EQ(s.cell(15, 3).bg, ANSI_RED);
    EXPECT_FALSE(s.cell(15, 6).blink);

    // Insert mode: underline cursor where the demo placed it; Ins switches to the block.
    EXPECT_EQ(s.cursor().shape, SHAPE_UNDERLINE);
    EXPECT_EQ(s.cursor().row, 20);
    EXPECT_EQ(s.cursor().column, 14);
    s.send("\x1b[2~");
    ASSERT_TRUE(s.waitForText("Overwrite (block cursor)"));
    EXPECT_TRUE(s.waitFor([&] { return s.cursor().shape == SHAPE_BLOCK; }));
}

TEST(ScreenDemoTest, KeysArriveDecoded) {
    PtySession s(demo());
    start(s);
    const struct {
        const char* bytes;
        const char* shown;
    } keys[] = {
        {"\x1b[1;2C", "kind 1 char 0x36 code 0x4D00"},                   // Shift+Right
        {"\x06", "kind 2 char 0x06 code 0x2106"},                        // Ctrl+F
        {"\x1bh", "kind 3 char 0x00 code 0x2300"},                       // Alt+H
        {"\x1b[21;2~", "kind 1 char 0x00 code 0x5D00"},                  // Shift+F10
        {"\x1b[200~\xc3\xa9\x1b[201~", "kind 0 char 0x82 code 0x0082"},  // pasted e acute
    };
    for (const auto& k : keys) {
        s.send(k.bytes);
        EXPECT_TRUE(s.waitForText(k.shown)) << k.shown << "\n" << s.rowText(17);
    }
    // A lone Esc is the Esc key once the short wait has passed, and the demo ends.
    s.send("\x1b");
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(s.restoreProblems(), "");
    EXPECT_TRUE(s.output().ends_with(EXIT_STRING));
}

TEST(ScreenDemoTest, KittyKeyboardIsPushedAndPopped) {
    PtySession s(demo(true));
    start(s);
    // The first frame does not wait for the terminal's answers: the push may follow it.
    EXPECT_TRUE(s.waitFor([&] { return s.modes().kittyDepth == 1; }));
    s.send("\x1b[109;5u");  // Ctrl+M, which kitty tells from Enter
    EXPECT_TRUE(s.waitForText("kind 2 char 0x0D code 0x320D"));
    s.send("\x1b[27u");  // kitty's Esc needs no wait
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(s.restoreProblems(), "");
    EXPECT_TRUE(s.output().ends_with(EXIT_STRING_KITTY));
}

TEST(ScreenDemoTest, WithoutKittyModifyOtherKeysIsUsed) {
    PtySession s(demo());
    start(s);
    EXPECT_EQ(s.modes().kittyDepth, 0);
    EXPECT_EQ(s.modes().modifyOtherKeys, 2);
    s.send("\x1b[27;5;109~");
    EXPECT_TRUE(s.waitForText("kind 2 char 0x0D code 0x320D"));
}

TEST(ScreenDemoTest, FatalSignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        PtySession s(demo());
        start(s);
        s.sendSignal(sig);
        const auto status = s.waitExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig);
        EXPECT_EQ(s.restoreProblems(), "");
        EXPECT_TRUE(s.output().ends_with(EXIT_STRING));
    }
}

TEST(ScreenDemoTest, StopGivesTheTerminalBackAndContinueRedraws) {
    PtySession s(demo());
    start(s);
    s.sendSignal(SIGTSTP);
    ASSERT_TRUE(s.waitFor([&] { return !s.altScreen(); }));
    s.sendSignal(SIGCONT);
    ASSERT_TRUE(s.waitFor([&] { return s.altScreen(); }));
    EXPECT_TRUE(s.waitForText("Quillnest screen demo"));
    EXPECT_EQ(s.modes().modifyOtherKeys, 2);
    s.send("\x1bh");
    EXPECT_TRUE(s.waitForText("code 0x2300"));
}

// F5 hands the terminal to a shell in its normal mode (echo, line editing, Ctrl+C as a signal)
// and takes it back: the demo's screen returns and keys decode again.
TEST(ScreenDemoTest, ChildGetsTheTerminalInNormalModeAndGivesItBack) {
    PtySession s(demo());
    start(s);
    s.send("\x1b[15~");
    ASSERT_TRUE(s.waitForText("child ran")) << s.screenText();
    EXPECT_FALSE(s.altScreen());
    EXPECT_TRUE(s.terminalModes().c_lflag & ICANON);
    s.send("ok\r");
    ASSERT_TRUE(s.waitFor([&] { return s.altScreen(); }));
    EXPECT_NE(s.output().find("ok\r\ngot ok"), std::string::npos);  // echoed, then read as a line
    EXPECT_TRUE(s.waitForText("Quillnest screen demo"));
    EXPECT_FALSE(s.terminalModes().c_lflag & ICANON);

    // Ctrl+C ends the child, not the program that handed the terminal over.
    s.send("\x1b[15~");
    ASSERT_TRUE(s.waitFor([&] { return !s.altScreen(); }));
    ASSERT_TRUE(
        s.waitFor([&] { return s.output().rfind("child ran") > s.output().find("got ok"); }));
    s.send("\x03");
    ASSERT_TRUE(s.waitFor([&] { return s.altScreen(); }));
    s.send("\x1bh");
    EXPECT_TRUE(s.waitForText("code 0x2300"));
    EXPECT_TRUE(s.running());
}

// While the notice hides the grid, keys are typed blind: they are dropped, and the grid comes
// back as it was left; keys typed once it shows act again.
TEST(ScreenDemoTest, SmallTerminalShowsANoticeDropsBlindKeysAndShowsTheGridAgain) {
    PtySession s(demo());
    start(s);
    s.send("a");
    ASSERT_TRUE(s.waitForText("kind 0 char 0x61 code 0x1E61")) << s.screenText();
    s.resize(20, 60);
    ASSERT_TRUE(s.waitForText("Quillnest needs an 80x25 terminal")) << s.screenText();
    EXPECT_EQ(s.screenText().find("Quillnest screen demo"), std::string::npos);
    ASSERT_TRUE(s.sendAndWaitTaken("x\x1b[2~"));  // x, then Ins: neither may act
    s.resize(30, 100);
    ASSERT_TRUE(s.waitForText("Quillnest screen demo")) << s.screenText();
    EXPECT_TRUE(s.waitForText("kind 0 char 0x61 code 0x1E61")) << s.screenText();
    EXPECT_NE(s.screenText().find("Insert    (underline"), std::string::npos) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("kind 0 char 0x79 code 0x1579")) << s.screenText();
    EXPECT_EQ(s.cell(3, 3).ch, U'\u2554');
    EXPECT_EQ(s.cell(3, 90).ch, U' ');  // beyond the grid: blank, in the terminal's colours
    EXPECT_EQ(s.cell(3, 90).bg, -1);
}

}  // namespace
}  // namespace qn::e2e
