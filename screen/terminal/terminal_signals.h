// The terminal's emergency exit. While a TerminalBackend owns the terminal, every fault signal
// (SEGV, ABRT, BUS, FPE, ILL) and exit() restore it, then the signal takes its default course;
// TSTP restores it and stops; the requests to end (TERM, HUP, INT, QUIT), WINCH and CONT are
// noted for the backend's input loop, which is woken through a pipe: the program ends in its
// own time, after it kept what it holds.
#pragma once

#include <termios.h>

#include <string_view>

namespace qn::terminal_signals {

// Throws nothing; returns false if the handlers are already installed (one terminal owner).
bool install(int terminalFd, const termios& saved, int wakeFd);
void uninstall();

// The bytes that put the terminal back as it was; written with one write() on every path.
void setExitString(std::string_view bytes);
// Whether the terminal is in the program's hands (false while handed to a child).
void setActive(bool active);
// While a child has the terminal, Ctrl+C and Ctrl+\ are the child's: the program ignores
// SIGINT and SIGQUIT then, as system() does (the child, after exec, gets them as usual).
void setHandedOver(bool handedOver);

struct Pending {
    bool resized = false;
    bool continued = false;    // the process ran again after a stop
    bool wasReleased = false;  // ... and the stop had given the terminal back first
    int endSignal = 0;         // the first TERM, HUP, INT or QUIT; it stays pending once come
};
Pending takePending();

// Writes the exit string and restores the saved modes, once; async-signal-safe.
void restoreNow() noexcept;

// Restores the terminal and ends the process by `signal` with its default action, as if it had
// not been caught, so that the parent sees why the program ended.
[[noreturn]] void endBy(int signal) noexcept;

}  // namespace qn::terminal_signals
