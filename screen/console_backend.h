// What a console needs from the outside world: a place to show the grid and a source of keys.
// The terminal backend (real terminals) and the scripted backend (tests) implement it; only the
// programs' main functions name the terminal one.
#pragma once

#include <stdexcept>

#include "screen/cell_grid.h"
#include "screen/key_event.h"

namespace qn {

// Thrown by waitKey when no key will come: the terminal went away (signal 0), or a signal asked
// the program to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT; SIGHUP also when the launcher died).
// Whoever holds unsaved work keeps it on the way out; every later wait throws again.
class ConsoleClosed : public std::runtime_error {
  public:
    explicit ConsoleClosed(int signal)
        : std::runtime_error(signal == 0 ? "the terminal was closed" : "asked to end by a signal"),
          signal_(signal) {}
    int signal() const { return signal_; }

  private:
    int signal_;
};

struct CursorView {
    int row = 1;     // screen row, 1-25
    int column = 1;  // screen column, 1-80
    bool visible = false;
    int shape = 1;  // 1 insert (underline), -1 overwrite (block)
};

class ConsoleBackend {
  public:
    virtual ~ConsoleBackend() = default;
    // Show the grid and cursor; a backend sends only what changed since the last call.
    virtual void present(const CellGrid& grid, const CursorView& cursor) = 0;
    // Wait for the next key. The console presents the frame before it waits. May throw
    // ConsoleClosed.
    virtual KeyEvent waitKey() = 0;
    // True when a key is waiting; never blocks.
    virtual bool keyWaiting() = 0;
    // How many pasted characters were left out since the last call, for the paste's notice:
    // characters the PC character set lacks.
    virtual int takeDroppedPaste() { return 0; }
};

}  // namespace qn
