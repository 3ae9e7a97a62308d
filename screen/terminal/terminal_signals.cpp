#include "screen/terminal/terminal_signals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "screen/terminal/terminal_backend.h"

namespace qn::terminal_signals {
namespace {

// A fault: the program cannot go on, so the terminal is restored in the handler itself.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// A request to end: noted, so that the program's loop can keep what it holds before it ends.
constexpr int END_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int NOTED_SIGNALS[] = {SIGWINCH, SIGCONT, SIGTSTP};
constexpr std::size_t SIGNAL_COUNT =
    std::size(FATAL_SIGNALS) + std::size(END_SIGNALS) + std::size(NOTED_SIGNALS);
constexpr std::size_t ALT_STACK_SIZE = 64 * 1024;

// The one piece of process-wide mutable state in Quillnest: a signal handler can reach nothing
// but statics, and it must find the terminal, its saved modes and the exit string. Everything
// else about the terminal lives in the TerminalBackend object. Only plain data, so that the
// handlers touch nothing that is not async-signal-safe.
struct SignalState {
    volatile sig_atomic_t installed = 0;
    volatile sig_atomic_t active = 0;  // raw mode is on and must be undone
    // Taken and cleared by takePending with atomic exchanges: no signal between the read and the
    // clear is lost, and no key pays for blocking signals around them.
    std::atomic<int> resized = 0;
    std::atomic<int> continued = 0;
    std::atomic<int> released = 0;         // a stop gave the terminal back
    volatile sig_atomic_t handedOver = 0;  // a child has the terminal
    volatile sig_atomic_t endSignal = 0;   // the first request to end, 0 while none came
    bool exitHookRegistered = false;
    int fd = -1;
    int wakeFd = -1;
    termios saved{};
    char exitString[256] = {};
    std::size_t exitLength = 0;
    struct sigaction previous[SIGNAL_COUNT] = {};
    void* altStack = nullptr;
};
SignalState state;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers need lock-free flags");

void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Gives the terminal back; also the exit hook. Safe inside a signal handler. The program may be
// in the background by now (the shell took the terminal when the launcher stopped or died): with
// SIGTTOU and SIGTTIN blocked the kernel lets it write and set the modes instead of stopping it
// half-way, with the terminal still raw.
void release(int when) {
    if (!state.active) return;
    state.active = 0;
    sigset_t ttyStops, old;
    sigemptyset(&ttyStops);
    sigaddset(&ttyStops, SIGTTOU);
    sigaddset(&ttyStops, SIGTTIN);
    sigprocmask(SIG_BLOCK, &ttyStops, &old);
    write_all(state.fd, state.exitString, state.exitLength);
    ::tcsetattr(state.fd, when, &state.saved);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void wake() {
    if (state.wakeFd >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t w = ::write(state.wakeFd, &b, 1);
    }
}

void on_fatal(int sig) {
    const int saved = errno;
    release(TCSANOW);
    // SA_RESETHAND made the default action current; raised now, it runs on return.
    ::raise(sig);
    errno = saved;
}

void on_noted(int sig) {
    const int saved = errno;
    if (sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT) {
        // While a child has the terminal, Ctrl+C and Ctrl+\ are meant for the child.
        const bool childsKey = state.handedOver && (sig == SIGINT || sig == SIGQUIT);
        if (!childsKey && state.endSignal == 0) state.endSignal = sig;
    } else if (sig == SIGWINCH) {
        state.resized = 1;
    } else if (sig == SIGCONT) {
        state.continued = 1;
    } else if (sig == SIGTSTP) {
        if (state.active) {
            release(TCSANOW);
            state.released = 1;
        }
        // SIGSTOP, not SIGTSTP's default: the kernel does not stop a process group that has no
        // parent outside it in the session (one started in a session of its own) for SIGTSTP.
        ::raise(SIGSTOP);
    }
    wake();
    errno = saved;
}

void exit_hook() {
    release(TCSADRAIN);
}

void block_signals(sigset_t& old) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
}

}  // namespace

bool install(int terminalFd, const termios& saved, int wakeFd) {
    if (state.installed) return false;
    sigset_t old;
    block_signals(old);
    state.fd = terminalFd;
    state.wakeFd = wakeFd;
    state.saved = saved;
    state.exitLength = 0;
    state.active = 0;
    state.resized = 0;
    state.continued = 0;
    state.released = 0;
    state.handedOver = 0;
    state.endSignal = 0;

    // A handler for a stack overflow needs a stack of its own; keep any that is already set.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        state.altStack = std::malloc(ALT_STACK_SIZE);
        if (state.altStack != nullptr) {
            stack_t ours{};
            ours.ss_sp = state.altStack;
            ours.ss_size = ALT_STACK_SIZE;
            sigaltstack(&ours, nullptr);
        }
    }
    std::size_t i = 0;
    for (int sig : FATAL_SIGNALS) {
        struct sigaction sa {};
        sa.sa_handler = on_fatal;
        sigfillset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
        sigaction(sig, &sa, &state.previous[i++]);
    }
    struct sigaction noted {};
    noted.sa_handler = on_noted;
    sigemptyset(&noted.sa_mask);
    noted.sa_flags = SA_RESTART;
    for (int sig : END_SIGNALS) sigaction(sig, &noted, &state.previous[i++]);
    for (int sig : NOTED_SIGNALS) sigaction(sig, &noted, &state.previous[i++]);
    if (!state.exitHookRegistered) {
        state.exitHookRegistered = std::atexit(exit_hook) == 0;
    }
    state.installed = 1;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return true;
}

void uninstall() {
    if (!state.installed) return;
    sigset_t old;
    block_signals(old);
    std::size_t i = 0;
    for (int sig : FATAL_SIGNALS) sigaction(sig, &state.previous[i++], nullptr);
    for (int sig : END_SIGNALS) sigaction(sig, &state.previous[i++], nullptr);
    for (int sig : NOTED_SIGNALS) sigaction(sig, &state.previous[i++], nullptr);
    if (state.altStack != nullptr) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(state.altStack);
        state.altStack = nullptr;
    }
    state.active = 0;
    state.installed = 0;
    state.fd = -1;
    state.wakeFd = -1;
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void setExitString(std::string_view bytes) {
    sigset_t old;
    block_signals(old);
    state.exitLength = std::min(bytes.size(), sizeof state.exitString);
    std::memcpy(state.exitString, bytes.data(), state.exitLength);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void setActive(bool active) {
    state.active = active ? 1 : 0;
}

void setHandedOver(bool handedOver) {
    state.handedOver = handedOver ? 1 : 0;
}

Pending takePending() {
    const bool resized = state.resized.exchange(0) != 0;
    const bool continued = state.continued.exchange(0) != 0;
    // The stop's note goes with the continue that follows it.
    const bool released = continued ? state.released.exchange(0) != 0 : state.released != 0;
    return Pending{resized, continued, released, state.endSignal};
}

void restoreNow() noexcept {
    release(TCSADRAIN);
}

void endBy(int signal) noexcept {
    release(TCSADRAIN);
    uninstall();
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);  // a signal whose default is to be ignored
}

}  // namespace qn::terminal_signals

namespace qn {
void restore_terminal() noexcept {
    terminal_signals::restoreNow();
}
}  // namespace qn
