#include "launcher/posix_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "platform/process_spawn.h"

namespace qn {

namespace {

// The screen modes the editor sets on its terminal, undone as the editor's own exit does:
// attributes, cursor shape and visibility, auto-wrap, bracketed paste, modifyOtherKeys and the
// alternate screen. Leaving the alternate screen also drops a kitty keyboard mode pushed there.
void reset_editor_screen_modes() {
    static constexpr std::string_view RESET =
        "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?2004l\x1b[>4m\x1b[?1049l";
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return;
    std::size_t done = 0;
    while (done < RESET.size()) {
        const ssize_t n = write(tty, RESET.data() + done, RESET.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(tty);
}

// The launcher's signal handling while one child runs, undone when it goes out of scope.
// - The terminal's interrupt and quit keys are ignored, as system() does, so Ctrl+C stops the
//   command and the launcher goes on; the child gets the default handling back.
// - SIGCHLD is made the default: an ignored one, inherited from whoever started the launcher,
//   would have the child reaped unseen and its status lost.
// - A stop asked of the launcher (SIGTERM, SIGHUP) is passed on to the child and waited out: a
//   launcher that ended at once would leave the editor or a command on the terminal, fighting
//   the shell for it. They and the child's end are waited for together, so none is missed; one
//   the launcher was started ignoring (nohup) stays ignored.
// - Job control: the pair stops and goes on together, whichever of them was stopped. SIGTSTP to
//   the launcher is passed on to the child, which gives the terminal back and stops; when the
//   child has stopped, the launcher stops too, so that the shell sees the job stopped only
//   once the terminal is its own again. Continued, the launcher continues the child.
class ChildSignals {
  public:
    ChildSignals() {
        struct sigaction ignore {
        }, byDefault{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &oldInt_);
        sigaction(SIGQUIT, &ignore, &oldQuit_);
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(SIGCHLD, &byDefault, &oldChild_);
        sigemptyset(&waitFor_);
        sigaddset(&waitFor_, SIGCHLD);
        for (int s : {SIGTERM, SIGHUP, SIGTSTP}) {
            struct sigaction current {};
            if (sigaction(s, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
                sigaddset(&waitFor_, s);
        }
        sigprocmask(SIG_BLOCK, &waitFor_, &oldMask_);
    }
    ~ChildSignals() {
        sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
        sigaction(SIGCHLD, &oldChild_, nullptr);
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGQUIT, &oldQuit_, nullptr);
    }
    ChildSignals(const ChildSignals&) = delete;
    ChildSignals& operator=(const ChildSignals&) = delete;

    // Waits for `pid` to end, as waitpid does; a signal to end that came meanwhile was passed
    // on and is left in `stopSignal`. When the child stops, `beforeStop` runs, then the launcher
    // stops as well.
    template <typename BeforeStop>
    pid_t wait(pid_t pid, int& status, int& stopSignal, BeforeStop&& beforeStop) {
        for (;;) {
            const pid_t w = waitpid(pid, &status, WNOHANG | WUNTRACED);
            if (w == pid && WIFSTOPPED(status)) {
                beforeStop();
                raise(SIGSTOP);  // until the shell's fg (or bg) continues the launcher
                kill(pid, SIGCONT);
                continue;
            }
            if (w == pid || (w < 0 && errno != EINTR)) return w;
            if (w < 0) continue;
            siginfo_t info{};
            const int sig = sigwaitinfo(&waitFor_, &info);
            if (sig == SIGTERM || sig == SIGHUP) {
                kill(pid, sig);
                stopSignal = sig;
            } else if (sig == SIGTSTP) {
                kill(pid, SIGTSTP);  // the launcher follows once the child has stopped
            }
        }
    }

  private:
    struct sigaction oldInt_ {
    }, oldQuit_{}, oldChild_{};
    sigset_t waitFor_{}, oldMask_{};
};

}  // namespace

std::string self_executable() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::optional<std::string> find_editor(const std::string& selfExecutable, const char* path) {
    static constexpr std::string_view name = "qnmain";
    auto slash = selfExecutable.rfind('/');
    if (slash != std::string::npos) {
        std::string beside = selfExecutable.substr(0, slash + 1) + std::string(name);
        if (is_executable_file(beside)) return beside;
    }
    std::string found = find_on_path(name, path ? path : "");
    if (!found.empty()) return found;
    return std::nullopt;
}

bool ensure_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free descriptor is this one, as the ones below it are open.
        if (open("/dev/null", O_RDWR) != fd) return false;
    }
    return true;
}

std::string interpreter_path(const char* comspec) {
    return comspec && *comspec ? std::string(comspec) : std::string("/bin/sh");
}

PosixProcesses::PosixProcesses(std::string editor, std::string interpreter, int blockDescriptor)
    : editor_(std::move(editor)),
      interpreter_(std::move(interpreter)),
      blockDescriptor_(blockDescriptor) {
    startDirectory_ = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    haveTerminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal_) == 0;
}

PosixProcesses::~PosixProcesses() {
    if (startDirectory_ >= 0) close(startDirectory_);
}

SpawnResult PosixProcesses::runEditor(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{editor_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    SpawnResult result = spawnAndWait(editor_, argv, false, false, true);
    // An editor that was killed could not give the terminal back itself: it would stay on the
    // alternate screen with the cursor hidden, and the launcher's message would be lost there.
    if (result.signal != 0) {
        reset_editor_screen_modes();
        if (haveTerminal_) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_);
    }
    return result;
}

SpawnResult PosixProcesses::runInterpreter(const std::string& piece) {
    // The command gets the terminal as the user left the launcher, whatever mode the editor
    // ended in.
    if (haveTerminal_) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_);
    return spawnAndWait(interpreter_, {interpreter_, "-c", piece},
                        interpreter_.find('/') == std::string::npos, true, false);
}

bool PosixProcesses::restoreStartDirectory() {
    return startDirectory_ >= 0 && fchdir(startDirectory_) == 0;
}

// A child that stopped without giving the terminal back (SIGSTOP cannot be caught) would leave
// the shell a raw terminal; it gets back the modes the launcher started with, and the editor's
// screen modes are undone.
void PosixProcesses::releaseTerminalOfStoppedChild(bool editor) {
    // In the background (continued by bg, say) the terminal is the shell's to set.
    if (!haveTerminal_ || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0) return;
    const bool changed = now.c_lflag != terminal_.c_lflag || now.c_iflag != terminal_.c_iflag ||
                         now.c_oflag != terminal_.c_oflag;
    if (!changed) return;
    if (editor) reset_editor_screen_modes();
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_);
}

SpawnResult PosixProcesses::spawnAndWait(const std::string& program,
                                         const std::vector<std::string>& argv, bool searchPath,
                                         bool closeBlock, bool editor) {
    SpawnOptions options;
    options.searchPath = searchPath;
    options.defaultSignals = {SIGINT, SIGQUIT, SIGPIPE};
    if (closeBlock) options.closeInChild.push_back(blockDescriptor_);

    ChildSignals signals;

    SpawnResult result;
    pid_t pid = -1;
    const int rc = spawn_process(program, argv, options, pid);
    if (rc != 0) {
        result.error = rc;
    } else {
        int status = 0;
        const pid_t w = signals.wait(pid, status, result.stopSignal,
                                     [&] { releaseTerminalOfStoppedChild(editor); });
        result.started = true;
        if (w < 0) {
            result.exitStatus = 1;
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        } else {
            result.exitStatus = WEXITSTATUS(status);
        }
    }
    return result;
}

}  // namespace qn
