// qnstart: the program the user types. It owns the hand-off block and starts the editor qnmain
// again after every program link until the editor says the user quit.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "launcher/launcher.h"
#include "launcher/posix_processes.h"
#include "state/shared_handoff_block.h"

namespace {

constexpr const char* HELP =
    "usage: qnstart [WORD]\n"
    "\n"
    "Starts Quillnest, the editor of documents that are trees of text records.\n"
    "\n"
    "  QN       edit the documents of the current folder (NAME.dat / NAME.idx)\n"
    "  DESC     a description of the editor\n"
    "  COMMAND  a summary of its keys\n"
    "  DEMO     an introduction\n"
    "  (none)   the welcome page\n"
    "\n"
    "The word may be in any case. The terminal must be at least 80x25. See qnstart(1) and\n"
    "qndoc(1).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << HELP;
        return std::cout.flush() ? 0 : 1;
    }
    if (!qn::ensure_standard_descriptors()) return 1;
    // The editor checks that it is still this launcher's child (see control/main.cpp).
    setenv("QNSTART_PID", std::to_string(getpid()).c_str(), 1);
    std::string error;
    auto shared = qn::SharedHandoffBlock::create(error);
    if (!shared) {
        std::cerr << "qnstart: " << error << '\n';
        return 1;
    }
    auto editor = qn::find_editor(qn::self_executable(), std::getenv("PATH"));
    if (!editor) {
        std::cerr << "qnstart: cannot find qnmain beside qnstart or on PATH\n";
        return 1;
    }
    qn::PosixProcesses processes(*editor, qn::interpreter_path(std::getenv("COMSPEC")),
                                 shared->descriptor());
    qn::LaunchRequest request;
    request.blockDescriptor = shared->descriptor();
    if (argc > 1) request.word = argv[1];
    return qn::run_launcher(request, shared->block(), processes, std::cout, std::cerr);
}
