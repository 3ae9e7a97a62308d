#include "screen/terminal/terminal_backend.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "screen/terminal/terminal_signals.h"

namespace qn {
namespace {

constexpr const char* SETUP = "\x1b[?1049h\x1b[?2004h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
constexpr const char* PROBE = "\x1b[?u\x1b[>q\x1b[c";
constexpr const char* KITTY_PUSH = "\x1b[>1u";  // disambiguate escape codes
constexpr const char* MODIFY_OTHER_KEYS = "\x1b[>4;2m";

termios raw_mode_of(termios t) {
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | BRKINT | INPCK | ISTRIP | INLCR | IGNCR);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

std::string errno_text(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

TerminalBackend::TerminalBackend(TerminalOptions options) : encoder_(options.synchronizedOutput) {
    fd_ = options.fd;
    if (fd_ < 0) {
        fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) throw TerminalError(errno_text("Quillnest needs a terminal"));
        ownsFd_ = true;
    }
    if (::tcgetattr(fd_, &saved_) != 0) {
        const std::string message = errno_text("Quillnest needs a terminal");
        if (ownsFd_) ::close(fd_);
        throw TerminalError(message);
    }
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0 ||
        !terminal_signals::install(fd_, saved_, wake_[1])) {
        const std::string message = wake_[0] < 0 ? errno_text("cannot make the signal pipe")
                                                 : "the terminal is already in use";
        for (int& w : wake_) {
            if (w >= 0) ::close(w);
        }
        if (ownsFd_) ::close(fd_);
        throw TerminalError(message);
    }
    const cc_t erase = saved_.c_cc[VERASE];
    decoder_.setSettings(DecoderSettings{.eraseIsDelete = erase == 0x7F || erase == _POSIX_VDISABLE,
                                         .escapeWaitMs = options.escapeWaitMs});
    try {
        terminal_signals::setExitString(exitString());
        enterRawMode();
        terminal_signals::setActive(true);
        writeSetup(false);
        probe();
        updateSize();
        if (tooSmall_) writeAll(encoder_.tooSmallNotice(rows_, columns_));
    } catch (...) {
        restore();
        for (int w : wake_) ::close(w);
        if (ownsFd_) ::close(fd_);
        throw;
    }
}

TerminalBackend::~TerminalBackend() {
    restore();
    for (int w : wake_) ::close(w);
    if (ownsFd_) ::close(fd_);
}

std::string TerminalBackend::exitString() const {
    std::string s = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?2004l";
    if (kitty_) s += "\x1b[<u";
    s += "\x1b[>4m\x1b[?1049l";
    return s;
}

void TerminalBackend::enterRawMode() {
    const termios raw = raw_mode_of(saved_);
    ::tcsetattr(fd_, TCSADRAIN, &raw);
}

void TerminalBackend::writeSetup(bool withKeyboardMode) {
    std::string s = SETUP;
    if (withKeyboardMode) s += kitty_ ? KITTY_PUSH : MODIFY_OTHER_KEYS;
    writeAll(s);
}

// Asks for the kitty keyboard flags, the terminal's version and its device attributes, without
// waiting: the first frame goes out at once and the answers are taken whenever they come.
void TerminalBackend::probe() {
    writeAll(PROBE);
    writeAll(MODIFY_OTHER_KEYS);
}

// A kitty keyboard answer, early or late, switches the terminal to kitty's own key forms, so
// that Ctrl+M and Ctrl+I stay apart from Enter and Tab however slow the link.
void TerminalBackend::takeReplies() {
    if (kitty_ || !decoder_.replies().kittyKeyboard || suspended_ || restored_) return;
    kitty_ = true;
    writeAll(std::string("\x1b[>4m") + KITTY_PUSH);
    terminal_signals::setExitString(exitString());
}

void TerminalBackend::writeAll(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0 && !lost_) {
        const ssize_t w = ::write(fd_, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && errno == EAGAIN) {
            pollfd out{fd_, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else {
            lost_ = true;  // the terminal hung up
        }
    }
}

// Waits up to timeoutMs (-1: no limit) for input or a signal; feeds what came to the decoder.
// Returns false when the wait ran out with nothing to read.
bool TerminalBackend::readInput(int timeoutMs) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMs);
    if (n < 0) return errno == EINTR;
    if (n == 0) return false;
    if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(wake_[0], drain, sizeof drain) > 0) {
        }
        handleSignals();  // a new size first: it decides whether the keys below were seen
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        const ssize_t got = ::read(fd_, buf, sizeof buf);
        if (got > 0) {
            decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)));
            lastInput_ = Clock::now();
            takeReplies();
            if (tooSmall_) dropKeys();
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            lost_ = true;
        }
    }
    return true;
}

// A lone ESC that has waited long enough is the Esc key.
void TerminalBackend::flushStaleEscape() {
    const auto wait = std::chrono::milliseconds(decoder_.waitMs());
    if (decoder_.waiting() && Clock::now() - lastInput_ >= wait) decoder_.flushTimeout();
}

// Keys typed while the notice hides the screen were typed blind: a menu opened, a question
// answered, a document deleted unseen. They go, and so does a lone ESC they leave waiting.
void TerminalBackend::dropKeys() {
    decoder_.flushTimeout();
    while (decoder_.nextKey()) {
    }
}

KeyEvent TerminalBackend::waitKey() {
    for (;;) {
        handleSignals();
        if (endSignal_ != 0) throw ConsoleClosed(endSignal_);
        if (lost_) throw ConsoleClosed(0);
        if (auto key = decoder_.nextKey()) return *key;
        int timeout = -1;
        if (decoder_.waiting()) {
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput_)
                    .count();
            timeout = std::max(0, decoder_.waitMs() - static_cast<int>(waited));
        }
        if (!readInput(timeout)) flushStaleEscape();
    }
}

bool TerminalBackend::keyWaiting() {
    handleSignals();
    // Read everything that is there now, without waiting.
    for (int i = 0; i < 16 && !lost_ && readInput(0); ++i) {
    }
    flushStaleEscape();
    return decoder_.hasKey();
}

void TerminalBackend::present(const CellGrid& grid, const CursorView& cursor) {
    lastGrid_ = grid;
    lastCursor_ = cursor;
    haveFrame_ = true;
    handleSignals();
    if (suspended_ || restored_ || tooSmall_) return;  // kept for the redraw
    writeAll(encoder_.encode(grid, cursor));
}

void TerminalBackend::handleSignals() {
    const terminal_signals::Pending p = terminal_signals::takePending();
    if (p.endSignal != 0) endSignal_ = p.endSignal;
    if (suspended_ || restored_) return;
    if (p.continued && endSignal_ == 0) {
        // Back from a stop: the shell, or the launcher for an editor stopped by SIGSTOP, may have
        // reset the terminal in part, so everything is undone and set up again from a known state.
        if (!p.wasReleased) writeAll(exitString());
        enterRawMode();
        terminal_signals::setActive(true);
        writeSetup(true);
    }
    if (endSignal_ != 0)
        return;  // ending: the terminal is not taken again, maybe from the background
    if (p.continued || p.resized) {
        updateSize();
        redrawAll();
    }
}

void TerminalBackend::updateSize() {
    winsize ws{};
    if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        columns_ = ws.ws_col;
    }
    tooSmall_ = rows_ < SCREEN_ROWS || columns_ < SCREEN_COLUMNS;
}

void TerminalBackend::redrawAll() {
    if (tooSmall_) {
        writeAll(encoder_.tooSmallNotice(rows_, columns_));
        return;
    }
    encoder_.invalidate();
    writeAll(encoder_.encode(lastGrid_, haveFrame_ ? lastCursor_ : CursorView{}));
}

void TerminalBackend::suspend() {
    if (suspended_ || restored_) return;
    terminal_signals::restoreNow();
    terminal_signals::setHandedOver(true);
    suspended_ = true;
}

void TerminalBackend::resume() {
    if (!suspended_ || restored_) return;
    suspended_ = false;
    terminal_signals::setHandedOver(false);
    terminal_signals::takePending();  // what happened meanwhile is covered by the redraw
    enterRawMode();
    terminal_signals::setActive(true);
    writeSetup(true);
    updateSize();
    redrawAll();
}

void TerminalBackend::restore() {
    if (restored_) return;
    restored_ = true;
    terminal_signals::restoreNow();
    terminal_signals::uninstall();
}

}  // namespace qn
