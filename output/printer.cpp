#include "output/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/process_spawn.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/grid_text.h"
#include "screen/message_line.h"

namespace qn {

namespace {

constexpr std::size_t SEND_CHUNK = 4096;
// How long one write waits for a print command that does not read; with the retry limit this
// gives a stalled printer a few seconds before the question, unless Esc is pressed.
constexpr int NOT_READY_WAIT_MS = 5;

// Ends an abandoned print command with every process it started (it leads a process group of
// its own): asked politely first, killed when it does not go within a moment, so that
// abandoning a job can never hang the editor or leave a helper printing on.
void stop_and_reap(pid_t child) {
    constexpr int GRACE_MS = 200;
    kill(-child, SIGTERM);
    for (int waited = 0; waited < GRACE_MS; ++waited) {
        siginfo_t info{};
        const int r = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((r == 0 && info.si_pid == child) || (r < 0 && errno != EINTR)) break;
        usleep(1000);
    }
    // The leader is not reaped yet, so the group's number cannot have passed to anyone else.
    kill(-child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// ---- the print command ----

PrintCommand::PrintCommand(std::vector<std::string> argv) : argv_(std::move(argv)) {}

PrintCommand::~PrintCommand() {
    if (child_ > 0 || socket_ >= 0 || commandEnd_ >= 0) abort();
}

std::vector<std::string> PrintCommand::standard_command(const char* quillnestPrinter,
                                                        const char* path) {
    if (quillnestPrinter && *quillnestPrinter) return {"/bin/sh", "-c", quillnestPrinter};
    std::string lp = find_on_path("lp", path ? path : "");
    if (!lp.empty()) return {lp};
    return {};
}

DeviceResult PrintCommand::open() {
    if (argv_.empty()) return DeviceResult::Failed;
    int sv[2];
    // A socket rather than a pipe: send() with MSG_NOSIGNAL reports a print command that died
    // as an error instead of killing the editor with SIGPIPE.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return DeviceResult::Failed;
    fcntl(sv[0], F_SETFL, fcntl(sv[0], F_GETFL) | O_NONBLOCK);

    SpawnOptions options;
    options.standardInput = sv[1];
    // Whatever the command says would land on the editor's screen.
    options.outputToNull = true;
    options.defaultSignals = {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM};
    // A group of its own, so that abandoning the job reaches whatever the command started; in
    // the background it also cannot read the keys meant for the editor.
    options.ownProcessGroup = true;
    pid_t pid = -1;
    const int rc = spawn_process(argv_[0], argv_, options, pid);
    if (rc != 0) {
        ::close(sv[0]);
        ::close(sv[1]);
        return DeviceResult::Failed;
    }
    socket_ = sv[0];
    commandEnd_ = sv[1];
    child_ = pid;
    exitStatus_ = -1;
    return DeviceResult::Done;
}

// Whether the command has ended, seen without reaping it: until it is reaped its process
// group cannot pass to anyone else, so abort() can still end the helpers it left. The editor
// holds the command's end of the stream too, so a command that died is not seen in a failing
// send: it is seen here.
bool PrintCommand::childEnded() {
    if (child_ <= 0) return true;
    siginfo_t info{};
    int r = 0;
    do r = waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        exitStatus_ = 255;
        return true;
    }
    if (info.si_pid != child_) return false;
    exitStatus_ = info.si_code == CLD_EXITED ? info.si_status : 255;
    return true;
}

std::size_t PrintCommand::unread() const {
    int queued = 0;
    if (commandEnd_ < 0 || ioctl(commandEnd_, FIONREAD, &queued) != 0 || queued < 0) return 0;
    return static_cast<std::size_t>(queued);
}

DeviceResult PrintCommand::write(std::string_view bytes, std::size_t& sent) {
    sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{socket_, POLLOUT, 0};
            if (poll(&p, 1, NOT_READY_WAIT_MS) > 0) continue;
            return childEnded() ? DeviceResult::Failed : DeviceResult::NotReady;
        } else {
            return DeviceResult::Failed;
        }
    }
    return DeviceResult::Done;
}

DeviceResult PrintCommand::close() {
    // The end of the stream; the command then has to finish on its own. One that does not is a
    // printer that is not ready, so the editor never waits for it without a way out.
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (child_ <= 0) return DeviceResult::Failed;
    for (int waited = 0; !childEnded(); ++waited) {
        if (waited == NOT_READY_WAIT_MS) return DeviceResult::NotReady;
        usleep(1000);
    }
    int reaped = 0;
    while (waitpid(child_, &reaped, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    if (commandEnd_ >= 0) ::close(commandEnd_);
    commandEnd_ = -1;
    const int status = exitStatus_;
    exitStatus_ = -1;
    return status == 0 ? DeviceResult::Done : DeviceResult::Failed;
}

void PrintCommand::abort() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (commandEnd_ >= 0) ::close(commandEnd_);
    commandEnd_ = -1;
    if (child_ > 0) stop_and_reap(child_);
    child_ = -1;
    exitStatus_ = -1;
}

// ---- the printer ----

Printer::Printer(Console& console, PrintDevice& device) : console_(console), device_(device) {}

Printer::~Printer() {
    if (deviceOpen_) device_.abort();
}

void Printer::begin() {
    if (deviceOpen_) device_.abort();
    deviceOpen_ = false;
    state_ = 0;
    pending_.clear();
    sentToDevice_.clear();
}

void Printer::end() {
    for (;;) {
        drain(true);
        if (abandoned() || !deviceOpen_) break;
        const DeviceResult r = device_.close();
        if (r == DeviceResult::Done) {
            deviceOpen_ = false;
            break;
        }
        // Still printing: wait on, as for a write, until the retries run out or Esc is pressed;
        // it holds the whole job, so Y goes on waiting for it.
        if (r == DeviceResult::NotReady) {
            if (!retryAfter(r, false)) break;
            continue;
        }
        deviceOpen_ = false;
        restartDevice(true);
        if (!retryAfter(DeviceResult::Failed, false)) break;
    }
    pending_.clear();
    sentToDevice_.clear();
}

void Printer::putChar(std::uint8_t c) {
    if (abandoned()) return;
    if (c < 32 && c != '\r' && c != '\n' && c != '\f') c = ' ';
    state_ = 0;
    if (c >= 128)
        append_cp437_utf8(pending_, c);  // the print command reads UTF-8, as lp does
    else
        pending_.push_back(static_cast<char>(c));
    if (pending_.size() >= SEND_CHUNK) drain(false);
}

void Printer::putString(std::string_view s) {
    for (char c : s) {
        if (abandoned()) return;
        putChar(static_cast<std::uint8_t>(c));
    }
}

void Printer::putRaw(std::string_view bytes) {
    if (abandoned()) return;
    pending_.append(bytes);
    drain(false);
}

void Printer::printScreen(const CellGrid& grid) {
    // Taken before printing starts: the printer question paints over the message line.
    const std::string text = grid_text_utf8(grid, "\r\n", false);
    begin();
    putRaw(text);
    end();
}

// Sends what is pending: everything when `all`, otherwise whole chunks only.
void Printer::drain(bool all) {
    while (!abandoned() && !pending_.empty() && (all || pending_.size() >= SEND_CHUNK)) {
        if (!deviceOpen_) {
            DeviceResult r = device_.open();
            if (r == DeviceResult::Done) {
                deviceOpen_ = true;
            } else if (!retryAfter(r, false)) {
                return;
            }
            continue;
        }
        std::size_t sent = 0;
        DeviceResult r = device_.write(pending_, sent);
        sentToDevice_.append(pending_, 0, sent);
        pending_.erase(0, sent);
        if (sent > 0) state_ = 0;
        if (r == DeviceResult::Done) continue;
        if (r == DeviceResult::Failed) restartDevice(false);
        if (!retryAfter(r, true)) return;
    }
}

void Printer::restartDevice(bool wholeJob) {
    const std::size_t again =
        wholeJob ? sentToDevice_.size() : std::min(device_.unread(), sentToDevice_.size());
    pending_.insert(0, sentToDevice_, sentToDevice_.size() - again, again);
    sentToDevice_.clear();
    if (deviceOpen_) device_.abort();
    deviceOpen_ = false;
}

// The printer-error handler: true to try the output again, false when the job is abandoned.
// With `restart`, Y after a device that stopped taking the stream starts it anew on the rest.
bool Printer::retryAfter(DeviceResult failure, bool restart) {
    if (failure == DeviceResult::NotReady && state_ < PRINTER_RETRY_LIMIT) {
        bool esc = false;
        if (console_.keyWaiting()) esc = console_.readKey().code == key::ESC;
        ++state_;
        if (!esc) return true;
    }
    if (showMessage(console_, PRINTER_NOT_WORKING, MESSAGE_YES_NO) == 'N') {
        state_ = PRINTER_ABANDONED;
        if (deviceOpen_) device_.abort();
        deviceOpen_ = false;
        pending_.clear();
        sentToDevice_.clear();
        return false;
    }
    showMessage(console_, PRINTING_RETRY_BANNER, MESSAGE_BANNER);
    state_ = 0;
    if (restart && deviceOpen_) restartDevice(false);
    return true;
}

}  // namespace qn
