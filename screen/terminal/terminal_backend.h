// The console backend for a real terminal: raw mode, the alternate screen, output through the
// frame encoder and input through the key decoder. Only the programs' main functions name it.
#pragma once

#include <termios.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "screen/console_backend.h"
#include "screen/frame_encoder.h"
#include "screen/key_decoder.h"

namespace qn {

class TerminalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TerminalOptions {
    int fd = -1;  // an open terminal to use (not closed at the end); -1 opens /dev/tty
    bool synchronizedOutput = true;  // wrap frames in CSI ?2026h ... l
    int escapeWaitMs = 30;           // how long a lone ESC waits to be the Esc key
};

// Restores the terminal (exit string, saved modes) if a TerminalBackend has it in raw mode.
// For fatal-error paths, before the diagnostic is printed; safe to call twice, and
// async-signal-safe. exit() and the fatal signals do the same on their own.
void restore_terminal() noexcept;

class TerminalBackend final : public ConsoleBackend {
  public:
    // Takes over the terminal; throws TerminalError when there is none. One at a time.
    explicit TerminalBackend(TerminalOptions options = {});
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const CellGrid& grid, const CursorView& cursor) override;
    // Throws ConsoleClosed when the terminal has gone away (end of input or a read error) or a
    // signal asked the program to end. Keys typed while the grid does not fit the terminal (and
    // its notice hides the screen) are dropped: nothing may act unseen.
    KeyEvent waitKey() override;
    bool keyWaiting() override;
    int takeDroppedPaste() override { return decoder_.takeDroppedPaste(); }

    // Hands the terminal to a child process in its normal (cooked) mode, on the main screen;
    // resume() takes it back and draws the last frame again.
    void suspend();
    void resume();
    // Gives the terminal back for good (the destructor does it too).
    void restore();

    // What the start-up probe has learnt so far.
    bool kittyKeyboard() const { return kitty_; }
    const TerminalReplies& replies() const { return decoder_.replies(); }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

  private:
    void probe();
    void takeReplies();
    void enterRawMode();
    void writeSetup(bool withKeyboardMode);
    void writeAll(const std::string& bytes);
    bool readInput(int timeoutMs);
    void handleSignals();
    void updateSize();
    void redrawAll();
    void flushStaleEscape();
    void dropKeys();
    std::string exitString() const;

    using Clock = std::chrono::steady_clock;

    int fd_ = -1;
    bool ownsFd_ = false;
    int wake_[2] = {-1, -1};
    termios saved_{};
    KeyDecoder decoder_;
    FrameEncoder encoder_;
    CellGrid lastGrid_;
    CursorView lastCursor_;
    bool haveFrame_ = false;
    bool kitty_ = false;
    bool tooSmall_ = false;
    bool suspended_ = false;
    bool restored_ = false;
    bool lost_ = false;  // end of input: the terminal is gone
    int endSignal_ = 0;  // a signal asked the program to end
    int rows_ = SCREEN_ROWS;
    int columns_ = SCREEN_COLUMNS;
    Clock::time_point lastInput_{};
};

}  // namespace qn
