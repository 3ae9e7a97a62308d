/*
 * Runs a program on a pseudo-terminal and plays the terminal for it. The constructor forks the
 * program onto the slave side; the master side carries keys in and output back, which is recorded
 * raw and fed to a terminal emulator whose replies are sent to the program. No thread does this:
 * output moves only while a wait or a held-up send is reading, so the screen is as fresh as the
 * last of these. When the program ends, its status and the terminal's last modes are kept and the
 * remaining output is drained.
 */
#include "pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "screen/cp437.h"

extern char** environ;

namespace qn::e2e {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The caller's entries replace inherited ones of the same name, since a name listed twice would
// leave the choice to the program. TERM gets a default only when the caller gives none.
std::vector<std::string> environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> given = extra;
    bool hasTerm = false;
    for (const std::string& e : given) hasTerm |= name_of(e) == "TERM";
    if (!hasTerm) given.push_back("TERM=xterm-256color");
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& g : given) replaced |= name_of(g) == name_of(entry);
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), given.begin(), given.end());
    return env;
}

// The pointers lead into the strings themselves, so the vector passed in must stay alive and
// unchanged until execve. The closing null is what execve takes as the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

PtySession::PtySession(SessionOptions options)
    : term_(options.rows, options.columns, options.kittyTerminal) {
    if (options.argv.empty()) throw std::invalid_argument("PtySession needs a program");
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) fail("posix_openpt");
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name))
        fail("pty setup");
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.columns);
    // The size is set before the fork, so the program finds it right from its first look.
    ioctl(master_, TIOCSWINSZ, &ws);
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) fail("open pty");
    // Taken before the program can change anything: restoreProblems() compares with these modes.
    tcgetattr(slave_, &initialModes_);
    // A full input queue then gives EAGAIN in send(), which can go on reading output instead of
    // blocking while the program itself waits for its output to be read.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    // Everything the child needs is prepared before fork: after it, only async-signal-safe calls.
    std::vector<std::string> argv = options.argv;
    std::vector<std::string> env = environment(options.env);
    std::vector<char*> argvp = pointers(argv);
    std::vector<char*> envp = pointers(env);
    const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();

    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        // The new session's id equals the program's pid, which bytesReadByProgram() relies on to
        // find its processes.
        setsid();
        const int tty = open(name, O_RDWR);  // becomes the controlling terminal
        if (tty < 0) _exit(126);
        ioctl(tty, TIOCSCTTY, 0);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        if (tty > 2) close(tty);
        // Blocked and ignored signals would be inherited through execve, so both are reset;
        // otherwise a signal sent by a test might never reach the program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
        // Tests end programs with signals such as SIGSEGV, which should leave no core files
        // behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (cwd != nullptr && chdir(cwd) != 0) _exit(126);
        execve(argvp[0], argvp.data(), envp.data());
        const char msg[] = "PtySession: exec failed\r\n";
        [[maybe_unused]] ssize_t w = write(2, msg, sizeof msg - 1);
        _exit(127);
    }
}

PtySession::~PtySession() {
    if (running() && pid_ > 0) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t w = write(master_, bytes.data(), bytes.size());
        if (w > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(w));
        } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
            // A wait of up to 10 ms for output, after which the rest of the bytes is tried again.
            readOnce(10);  // the program is not reading; keep its output flowing meanwhile
        } else {
            return;
        }
    }
}

// The rchar of every process in the program's session (the launcher's editor reads the keys):
// every byte their read calls returned, from any descriptor.
long PtySession::bytesReadByProgram() const {
    long total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // After "pid (name)": state, parent, process group, session.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        long parent = 0, group = 0, session = 0;
        if (!(rest >> state >> parent >> group >> session) || session != pid_) continue;
        std::ifstream io(entry.path() / "io");
        std::string field;
        long value = 0;
        while (io >> field >> value) {
            if (field == "rchar:") total += value;
        }
    }
    return total;
}

// The read count alone could be met by reads from files, and an empty queue alone could be seen
// too early, so both are required. For the 5 bytes of "x\x1b[2~" and a count of 1000 before, it
// must reach 1005 with nothing left unread on the slave.
bool PtySession::sendAndWaitTaken(std::string_view bytes, std::chrono::milliseconds guard) {
    const long before = bytesReadByProgram();
    send(bytes);
    return waitFor(
        [&] {
            int unread = 0;
            return bytesReadByProgram() - before >= static_cast<long>(bytes.size()) &&
                   slave_ >= 0 && ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0;
        },
        guard);
}

void PtySession::sendSignal(int signal) {
    if (running()) kill(pid_, signal);
}

void PtySession::hangUp() {
    if (master_ >= 0) close(master_);
    // From here on readOnce() merely sleeps and drainAfterExit() skips the reading, while the
    // program's end can still be awaited.
    master_ = -1;
}

void PtySession::resize(int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    // The emulator changes size first, so that what the program draws in answer to the signal
    // meets the new grid.
    term_.resize(rows, columns);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

bool PtySession::readOnce(int timeoutMs) {
    if (master_ < 0) {
        poll(nullptr, 0, timeoutMs);  // hung up: only the program's end is waited for
        return false;
    }
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[8192];
    const ssize_t got = read(master_, buf, sizeof buf);
    if (got <= 0) return false;
    const std::string_view chunk(buf, static_cast<std::size_t>(got));
    output_.append(chunk);
    std::string replies;
    term_.write(chunk, replies);
    // Answers to the program's queries go back the way keys do. The chunk is already recorded by
    // now, so output that send() reads meanwhile follows it in order.
    if (!replies.empty()) send(replies);
    return true;
}

void PtySession::reap(bool block) {
    if (!running()) return;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r == pid_ && (WIFEXITED(status) || WIFSIGNALED(status))) {
        status_ = status;
        // The modes must be read before drainAfterExit() closes the slave; terminalModes() returns
        // this copy afterwards.
        tcgetattr(slave_, &finalModes_);
        drainAfterExit();
    }
}

// With the last writer gone, the pty reports the end once everything written has been read.
void PtySession::drainAfterExit() {
    // This session's own slave descriptor counts as an open end too, and while it is open the
    // master would not report the end.
    close(slave_);
    slave_ = -1;
    if (master_ < 0) return;
    // A process left behind by the program can hold the slave open, so the drain gives up after
    // five seconds.
    const Clock::time_point guard = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < guard) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 100) < 0) break;
        char buf[8192];
        const ssize_t got = read(master_, buf, sizeof buf);
        if (got > 0) {
            const std::string_view chunk(buf, static_cast<std::size_t>(got));
            output_.append(chunk);
            std::string ignored;  // nobody is left to read replies
            term_.write(chunk, ignored);
        } else if (got == 0 || errno != EAGAIN) {
            break;
        }
    }
}

bool PtySession::pump(std::chrono::milliseconds wait) {
    const Clock::time_point end = Clock::now() + wait;
    bool any = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (!running()) return any;
        // Short polls so that the end of the program is noticed soon.
        any |= readOnce(static_cast<int>(std::clamp<long>(left.count(), 0, 20)));
        reap(false);
        // The time left was measured before the read, so even a wait of 0 makes one pass over
        // pending output and the program's state.
        if (left.count() <= 0) return any;
    }
}

bool PtySession::waitFor(const std::function<bool()>& done, std::chrono::milliseconds guard) {
    const Clock::time_point end = Clock::now() + guard;
    while (!done()) {
        // The end of the program or of the time stops the wait, but the answer is still the
        // condition's own, as it may concern something other than the screen, such as a file.
        if (!running() || Clock::now() >= end) return done();
        pump(std::chrono::milliseconds(20));
    }
    return true;
}

bool PtySession::waitForText(std::string_view utf8, std::chrono::milliseconds guard) {
    return waitFor([&] { return screenText().find(utf8) != std::string::npos; }, guard);
}

bool PtySession::waitForTextAt(int row, int column, std::string_view utf8,
                               std::chrono::milliseconds guard) {
    return waitFor(
        [&] {
            std::string at;
            // The row is joined from the given column to its end and the text must be a prefix of
            // that, so whatever follows it is ignored.
            for (int c = column; c <= term_.columns(); ++c) append_utf8(at, cell(row, c).ch);
            return at.rfind(utf8, 0) == 0;
        },
        guard);
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds guard) {
    const Clock::time_point end = Clock::now() + guard;
    while (running() && Clock::now() < end) pump(std::chrono::milliseconds(50));
    // Empty when the program is still running at the end of the guard; otherwise the raw wait
    // status, to be read with WIFEXITED and its kin.
    return status_;
}

termios PtySession::terminalModes() const {
    if (!running()) return finalModes_;
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

// Lists whatever differs from a terminal given back as it was found; an empty string means no
// difference. Modes the program never touched pass, because the fallbacks stand for the normal
// state: auto-wrap on, bracketed paste off.
std::string PtySession::restoreProblems() const {
    std::string problems;
    auto check = [&](bool ok, const char* what) {
        if (!ok) problems += std::string(what) + "; ";
    };
    const TerminalModes& m = modes();
    check(!altScreen(), "still on the alternate screen");
    check(cursor().visible, "cursor hidden");
    check(m.dec(7, true), "auto-wrap off");
    check(!m.dec(2004, false), "bracketed paste on");
    check(!m.dec(1049, false), "alternate screen mode set");
    check(m.kittyDepth == 0, "kitty keyboard mode still pushed");
    check(m.modifyOtherKeys == 0, "modifyOtherKeys on");
    check(m.lastSgr == "0", "attributes not reset");
    check(m.cursorStyle <= 0, "cursor style not reset");
    const termios t = terminalModes();
    // A program that leaves line editing or echo switched off, for instance, differs in c_lflag.
    check(t.c_lflag == initialModes_.c_lflag && t.c_iflag == initialModes_.c_iflag &&
              t.c_oflag == initialModes_.c_oflag,
          "termios not restored");
    return problems;
}

}  // namespace qn::e2e
