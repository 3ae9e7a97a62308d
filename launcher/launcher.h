// The launcher's loop: start the editor, and while the editor ends to have a program link carried
// out, run that link's commands, return to the start directory and start the editor again in
// resume mode. Process creation sits behind LauncherProcesses so the loop can be driven in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "state/handoff_block.h"

namespace qn {

// How a started program ended, or why it could not be started.
struct SpawnResult {
    bool started = false;
    int error = 0;       // errno of a failed start
    int exitStatus = 0;  // valid when started and signal == 0
    int signal = 0;      // the signal that ended it, 0 for a normal exit
    int stopSignal = 0;  // a signal that asked the launcher to stop while it ran, passed on to it
};

class LauncherProcesses {
  public:
    virtual ~LauncherProcesses() = default;
    // Start the editor with arguments 1.. (the program itself is the implementation's) and wait.
    virtual SpawnResult runEditor(const std::vector<std::string>& arguments) = 0;
    // Run one piece of a program link's command as `interpreter -c piece` and wait.
    virtual SpawnResult runInterpreter(const std::string& piece) = 0;
    // Go back to the directory the launcher started in.
    virtual bool restoreStartDirectory() = 0;
    // For messages.
    virtual std::string editorName() const = 0;
    virtual std::string interpreterName() const = 0;
};

struct LaunchRequest {
    int blockDescriptor = -1;
    std::optional<std::string> word;  // the user's first parameter, for the first start only
};

// The commands of a program link, split at ";". Every piece runs, a one-character last one
// included; a final ";" adds no empty piece; an empty command runs once, empty.
std::vector<std::string> split_program_command(std::string_view command);

// Arguments 1.. of the editor: the mode byte as its own argument, the block's descriptor in
// decimal, and the word when there is one.
std::vector<std::string> editor_arguments(std::uint8_t mode, int blockDescriptor,
                                          const std::optional<std::string>& word);

// The editor command line as shown before the first start, control bytes made visible (^N,
// and a C1 control, raw or in UTF-8, as M-^[).
std::string visible_command_line(std::string_view editor,
                                 const std::vector<std::string>& arguments);

// Runs the loop; the result is the launcher's exit status. `out` gets the first command line,
// `err` the reason when the launcher has to stop early.
int run_launcher(const LaunchRequest& request, HandoffBlock& block, LauncherProcesses& processes,
                 std::ostream& out, std::ostream& err);

}  // namespace qn
