// qnmain: the editor. The launcher qnstart starts it with the start mode byte, the hand-off
// block's descriptor and, on the first start, the user's word; the run's result is what it
// leaves in the block. This is the only place that names the real terminal.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "control/editor_context.h"
#include "control/startup.h"
#include "output/printer.h"
#include "platform/file_system.h"
#include "screen/console.h"
#include "screen/grid_text.h"
#include "screen/terminal/terminal_backend.h"
#include "screen/terminal/terminal_signals.h"
#include "state/shared_handoff_block.h"
#include "store/store_error.h"

namespace {

// Every way out of a failed run leaves the launcher told to stop: a run that failed half-way
// through following a program link must not have its command run.
int fail(qn::HandoffBlock& block, std::string_view what) {
    qn::restore_terminal();
    block.setStatus(qn::QUIT_STATUS);
    std::cerr << what << "\n";
    return 1;
}

// The editor must not outlive its launcher: when qnstart dies the kernel sends SIGHUP, which
// ends the run as a hang-up does, with the record saved. A launcher that died before the
// request was made is seen from the parent's id, which qnstart leaves in QNSTART_PID.
bool launcher_still_there() {
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    const char* launcher = std::getenv("QNSTART_PID");
    return launcher == nullptr || std::to_string(getppid()) == launcher;
}

// Hands the run's closing note over when the context goes, however the run ended.
struct KeepEndNote {
    qn::EditorContext& context;
    std::string& note;
    ~KeepEndNote() { note = context.endNote; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "qnmain must be started by qnstart\n";
        return 2;
    }
    std::string error;
    std::optional<qn::SharedHandoffBlock> shared = qn::SharedHandoffBlock::attach(argv[2], error);
    if (!shared) {
        std::cerr << error << "\n";
        return 2;
    }
    qn::HandoffBlock& block = shared->block();
    const std::optional<std::uint8_t> mode = qn::parse_start_mode(argv[1]);
    if (!mode) {
        block.setStatus(qn::QUIT_STATUS);
        return 0;
    }
    std::optional<std::string_view> word;
    if (argc > 3 && *mode == qn::START_FRESH) word = argv[3];
    if (!launcher_still_there()) {
        block.setStatus(qn::QUIT_STATUS);
        std::cerr << "qnmain: qnstart has ended\n";
        return 1;
    }

    // A write past a file size limit fails with EFBIG, and is told and rescued as a full disk
    // is, instead of killing the editor with the typed text.
    signal(SIGXFSZ, SIG_IGN);
    std::string endNote;
    try {
        qn::TerminalBackend terminal;
        qn::Console console(terminal);
        qn::PrintCommand device(qn::PrintCommand::standard_command(std::getenv("QUILLNEST_PRINTER"),
                                                                   std::getenv("PATH")));
        qn::Printer printer(console, device);
        qn::PosixFileSystem files;
        qn::EditorContext context(console, block, printer, files);
        const char* home = std::getenv("HOME");
        if (home != nullptr) context.homeDirectory = home;
        KeepEndNote keep{context, endNote};
        qn::run_editor(context, *mode, word, qn::process_start_environment());
        if (block.status() == qn::QUIT_STATUS) {
            // The last screen (a closing screen or the welcome page) stays readable after the
            // alternate screen is left, as a text screen stays after a program ends.
            terminal.restore();
            const std::string text = qn::grid_text_utf8(console.grid(), "\n", true);
            std::fwrite(text.data(), 1, text.size(), stdout);
        }
    } catch (const qn::StoreFatalError& e) {
        return fail(block, std::string(e.what()) + "\n" + endNote);
    } catch (const qn::ConsoleClosed& e) {
        // Asked to end, or the terminal went: whatever was open was kept on the way out.
        block.setStatus(qn::QUIT_STATUS);
        if (e.signal() != 0) qn::terminal_signals::endBy(e.signal());
        return fail(block, std::string("qnmain: ") + e.what());
    } catch (const qn::TerminalError& e) {
        return fail(block, std::string("qnmain: ") + e.what());
    } catch (const std::exception& e) {
        return fail(block, std::string("qnmain: ") + e.what());
    }
    return 0;
}
