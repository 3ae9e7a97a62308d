// End-to-end test harness: runs a program in a pseudo-terminal and reads what it shows.
//
//   SessionOptions o({program_path("qnmain"), ...});  // then o.cwd = dir; o.env = {"NO_COLOR=1"};
//   PtySession s(o);
//   ASSERT_TRUE(s.waitForText("FILE"));            // pumps output until the text is on screen
//   s.send("\x1b[1;2C");                           // bytes as a terminal sends keys
//   EXPECT_EQ(s.cell(3, 3).ch, U'\u2554');         // character as Unicode, 1-based row/column
//   EXPECT_EQ(s.cell(3, 3).bg, 4);                 // palette index: PC blue shows as ANSI 4
//   EXPECT_EQ(s.cursor().shape, SHAPE_UNDERLINE);  // libvterm's cursor shape
//   auto status = s.waitExit();                    // wait status (WIFEXITED...), nullopt on guard
//   EXPECT_TRUE(s.restoredAfterExit());            // main screen, cursor shown, modes undone
//
// The session owns a 80x25 pty (size settable) and a libvterm screen fed with all output;
// terminal replies go back to the program (libvterm answers device attributes; with
// kittyTerminal the kitty keyboard query is answered too). Waits take a guard timeout that only
// stops a broken test from hanging; no test should depend on how fast anything is. The child
// gets a new session with the pty as controlling terminal, core dumps off, and the given
// environment entries on top of the inherited one (TERM=xterm-256color unless given).
// Every accessor reads the screen as last pumped; waits pump.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "virtual_terminal.h"

namespace qn::e2e {

inline constexpr std::chrono::milliseconds DEFAULT_GUARD{20000};

struct SessionOptions {
    explicit SessionOptions(std::vector<std::string> arguments = {}) : argv(std::move(arguments)) {}

    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string cwd;                // empty: the test's working directory
    std::vector<std::string> env;   // "NAME=value", replacing inherited entries of that name
    int rows = 25;
    int columns = 80;
    bool kittyTerminal = false;  // answer CSI ? u as a kitty keyboard terminal does
};

// The exit string every Quillnest program writes last (without a kitty keyboard pop).
inline constexpr std::string_view EXIT_STRING =
    "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?2004l\x1b[>4m\x1b[?1049l";
inline constexpr std::string_view EXIT_STRING_KITTY =
    "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?2004l\x1b[<u\x1b[>4m\x1b[?1049l";

class PtySession {
  public:
    explicit PtySession(SessionOptions options);
    ~PtySession();  // kills the program if it still runs
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Input: bytes as the terminal would send them for keys or a paste.
    void send(std::string_view bytes);
    // Sends, then pumps until the program has read the bytes (the read counts of its session's
    // processes have grown by as many, and none are left in the pty's input queue); false if the
    // guard ran out.
    bool sendAndWaitTaken(std::string_view bytes, std::chrono::milliseconds guard = DEFAULT_GUARD);
    void sendSignal(int signal);
    // Closes the terminal's side of the pty, as a terminal window that is closed does: the
    // program's session gets SIGHUP and its reads end. Nothing more is read from it.
    void hangUp();
    // Changes the pty's size; the program gets SIGWINCH.
    void resize(int rows, int columns);

    // Reads output for up to `wait` (less if the program ends); true if any came.
    bool pump(std::chrono::milliseconds wait);
    // Pumps until done() holds; false if the guard ran out (or the program ended first).
    bool waitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds guard = DEFAULT_GUARD);
    bool waitForText(std::string_view utf8, std::chrono::milliseconds guard = DEFAULT_GUARD);
    bool waitForTextAt(int row, int column, std::string_view utf8,
                       std::chrono::milliseconds guard = DEFAULT_GUARD);

    // The screen as last pumped.
    const VirtualTerminal& screen() const { return term_; }
    ScreenCell cell(int row, int column) const { return term_.cell(row, column); }
    std::string rowText(int row) const { return term_.rowText(row); }
    std::string screenText() const { return term_.text(); }
    CursorState cursor() const { return term_.cursor(); }
    bool altScreen() const { return term_.altScreen(); }
    const TerminalModes& modes() const { return term_.modes(); }
    const std::string& output() const { return output_; }  // everything written so far

    // Waits for the program to end and reads the rest of its output; the wait status, or
    // nullopt when the guard ran out.
    std::optional<int> waitExit(std::chrono::milliseconds guard = DEFAULT_GUARD);
    bool running() const { return !status_.has_value(); }
    pid_t pid() const { return pid_; }

    // The pty's termios now, or as the program left them once it has ended.
    termios terminalModes() const;
    // After exit: main screen, cursor visible, wrap on, paste and keyboard modes off, SGR reset,
    // default cursor style and the termios the session started with. Says what is wrong.
    std::string restoreProblems() const;
    bool restoredAfterExit() const { return restoreProblems().empty(); }

  private:
    bool readOnce(int timeoutMs);
    long bytesReadByProgram() const;
    void reap(bool block);
    void drainAfterExit();

    VirtualTerminal term_;
    int master_ = -1;
    int slave_ = -1;  // kept open so that the modes can be read after the program ends
    pid_t pid_ = -1;
    std::optional<int> status_;
    termios initialModes_{};
    termios finalModes_{};
    std::string output_;
};

// The path of a program built in this tree, by target name ("qnmain", "qn_screen_demo").
// Fails the calling test (and returns "") for unknown names.
std::string program_path(std::string_view target);

}  // namespace qn::e2e
