// The launcher's processes on Linux: the editor and the command interpreter are started with
// posix_spawn and an argument vector, never through a shell for the editor, so the user's word is
// never read by one.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

#include "launcher/launcher.h"

namespace qn {

// The editor: "qnmain" beside the running launcher's own executable, else on PATH.
std::optional<std::string> find_editor(const std::string& selfExecutable, const char* path);
// The running program's executable (/proc/self/exe), empty when unknown.
std::string self_executable();

// Opens /dev/null on any of descriptors 0-2 that is closed, so that no descriptor opened later
// (the hand-off block above all) takes the place of standard input or output; false when that
// cannot be done.
bool ensure_standard_descriptors();

// The command interpreter: COMSPEC when set and not empty, else /bin/sh.
std::string interpreter_path(const char* comspec);

class PosixProcesses : public LauncherProcesses {
  public:
    // Remembers the current directory and the terminal's mode as they are now; blockDescriptor
    // is kept from the interpreter's commands so they cannot touch the editor's state.
    PosixProcesses(std::string editor, std::string interpreter, int blockDescriptor);
    ~PosixProcesses() override;
    PosixProcesses(const PosixProcesses&) = delete;
    PosixProcesses& operator=(const PosixProcesses&) = delete;

    SpawnResult runEditor(const std::vector<std::string>& arguments) override;
    SpawnResult runInterpreter(const std::string& piece) override;
    bool restoreStartDirectory() override;
    std::string editorName() const override { return editor_; }
    std::string interpreterName() const override { return interpreter_; }

  private:
    SpawnResult spawnAndWait(const std::string& program, const std::vector<std::string>& argv,
                             bool searchPath, bool closeBlock, bool editor);
    void releaseTerminalOfStoppedChild(bool editor);

    std::string editor_;
    std::string interpreter_;
    int blockDescriptor_;
    int startDirectory_ = -1;
    bool haveTerminal_ = false;
    termios terminal_{};
};

}  // namespace qn
