#include "launcher/launcher.h"

#include <cstring>

namespace qn {

std::vector<std::string> split_program_command(std::string_view command) {
    std::vector<std::string> pieces;
    std::size_t scan = 0;
    do {
        std::size_t stop = command.find(';', scan);
        if (stop == command.npos) stop = command.size();
        pieces.emplace_back(command.substr(scan, stop - scan));
        scan = stop + 1;  // step over the ";"
    } while (scan < command.size());
    return pieces;
}

std::vector<std::string> editor_arguments(std::uint8_t mode, int blockDescriptor,
                                          const std::optional<std::string>& word) {
    std::vector<std::string> args{std::string(1, static_cast<char>(mode)),
                                  std::to_string(blockDescriptor)};
    if (word) args.push_back(*word);
    return args;
}

std::string visible_command_line(std::string_view editor,
                                 const std::vector<std::string>& arguments) {
    std::string line(editor);
    for (const auto& arg : arguments) {
        line.push_back(' ');
        for (std::size_t i = 0; i < arg.size(); ++i) {
            auto c = static_cast<unsigned char>(arg[i]);
            // A C1 control, raw or in UTF-8, is as much a command to the terminal as a C0 one.
            const bool utf8C1 = c == 0xC2 && i + 1 < arg.size() &&
                                (static_cast<unsigned char>(arg[i + 1]) & 0xE0) == 0x80;
            if (utf8C1) c = static_cast<unsigned char>(arg[++i]);
            if (c >= 0x80 && c < 0xA0) {
                line += "M-";
                c &= 0x7F;
            }
            // A raw control byte would reach the terminal (0x0E switches its character set).
            if (c < 0x20 || c == 0x7F) {
                line.push_back('^');
                line.push_back(static_cast<char>(c ^ 0x40));
            } else {
                line.push_back(static_cast<char>(c));
            }
        }
    }
    return line;
}

namespace {

// Why a program could not be started, or how it ended.
std::string describe_failure(const SpawnResult& r) {
    if (!r.started) return std::strerror(r.error);
    if (r.signal != 0) return std::string("ended by signal ") + std::to_string(r.signal);
    return "ended with status " + std::to_string(r.exitStatus);
}

}  // namespace

int run_launcher(const LaunchRequest& request, HandoffBlock& block, LauncherProcesses& processes,
                 std::ostream& out, std::ostream& err) {
    // The editor sets the status itself at every start; an editor that never gets that far must
    // not send the launcher round the loop with an empty command.
    block.setStatus(QUIT_STATUS);

    auto args = editor_arguments(START_FRESH, request.blockDescriptor, request.word);
    out << visible_command_line(processes.editorName(), args) << '\n' << std::flush;

    for (;;) {
        SpawnResult editor = processes.runEditor(args);
        if (editor.stopSignal != 0) return 128 + editor.stopSignal;
        if (!editor.started) {
            err << "qnstart: cannot start " << processes.editorName() << ": "
                << describe_failure(editor) << '\n';
            return 1;
        }
        // A failing editor has given its own diagnostic; starting it again could only repeat the
        // failure, so the launcher stops and passes the failure on.
        if (editor.signal != 0) {
            err << "qnstart: " << processes.editorName() << " " << describe_failure(editor) << '\n';
            return 128 + editor.signal;
        }
        if (editor.exitStatus != 0) return editor.exitStatus;

        args = editor_arguments(START_RESUME, request.blockDescriptor, std::nullopt);
        if (block.status() == QUIT_STATUS) return 0;

        // Each command's own result is not checked: the next one runs regardless.
        for (const auto& piece : split_program_command(block.programCommand())) {
            SpawnResult command = processes.runInterpreter(piece);
            if (command.stopSignal != 0) return 128 + command.stopSignal;
            if (!command.started) {
                err << "qnstart: cannot run the command interpreter " << processes.interpreterName()
                    << ": " << describe_failure(command) << '\n';
                return 1;
            }
        }
        if (!processes.restoreStartDirectory())
            err << "qnstart: cannot return to the start directory\n";
    }
}

}  // namespace qn
