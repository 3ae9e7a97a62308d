#include "screen/terminal/terminal_signals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "screen/terminal/terminal_backend.h"

namespace qn::terminal_signals {
namespace {

constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int NOTED_SIGNALS[] = {SIGWINCH, SIGCONT, SIGTSTP};
constexpr std::size_t SIGNAL_COUNT = std::size(FATAL_SIGNALS) + std::size(NOTED_SIGNALS);
constexpr std::size_t ALT_STACK_SIZE = 64 * 1024;

// The one piece of process-wide mutable state in Quillnest: a signal handler can reach nothing
// but statics, and it must find the terminal, its saved modes and the exit string. Everything
// else about the terminal lives in the TerminalBackend object. Only plain data, so that the
// handlers touch nothing that is not async-signal-safe.
struct SignalState {
    volatile sig_atomic_t installed = 0;
    volatile sig_atomic_t active = 0;  // raw mode is on and must be undone
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t continued = 0;
    volatile sig_atomic_t released = 0;    // a stop gave the terminal back
    volatile sig_atomic_t handedOver = 0;  // a child has the terminal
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

void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Gives the terminal back; also the exit hook. Safe inside a signal handler.
void release(int when) {
    if (!state.active) return;
    state.active = 0;
    write_all(state.fd, state.exitString, state.exitLength);
    ::tcsetattr(state.fd, when, &state.saved);
}

void wake() {
    if (state.wakeFd >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t w = ::write(state.wakeFd, &b, 1);
    }
}

void on_fatal(int sig);

struct sigaction fatal_action() {
    struct sigaction sa {};
    sa.sa_handler = on_fatal;
    sigfillset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    return sa;
}

void on_fatal(int sig) {
    const int saved = errno;
    if (state.handedOver && (sig == SIGINT || sig == SIGQUIT)) {
        const struct sigaction again = fatal_action();  // SA_RESETHAND took it away
        sigaction(sig, &again, nullptr);
        errno = saved;
        return;
    }
    release(TCSANOW);
    // SA_RESETHAND made the default action current; raised now, it runs on return.
    ::raise(sig);
    errno = saved;
}

void on_noted(int sig) {
    const int saved = errno;
    if (sig == SIGWINCH) {
        state.resized = 1;
    } else if (sig == SIGCONT) {
        state.continued = 1;
    } else if (sig == SIGTSTP) {
        if (state.active) {
            release(TCSANOW);
            state.released = 1;
        }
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
    for (int sig : NOTED_SIGNALS) {
        struct sigaction sa {};
        sa.sa_handler = on_noted;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, &state.previous[i++]);
    }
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
    sigset_t old;
    block_signals(old);
    Pending p{state.resized != 0, state.continued != 0, state.released != 0};
    state.resized = 0;
    if (p.continued) {
        state.continued = 0;
        state.released = 0;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return p;
}

void restoreNow() noexcept {
    release(TCSADRAIN);
}

}  // namespace qn::terminal_signals

namespace qn {
void restore_terminal() noexcept {
    terminal_signals::restoreNow();
}
}  // namespace qn
