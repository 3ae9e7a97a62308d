// Starting a child program with posix_spawn and an argument vector, as the launcher (the editor,
// a program link's commands) and the printer (the print command) do: no shell is put in between
// unless the argument vector names one, the child's signal mask is empty, and the signals the
// caller lists are back at their default handling in the child.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace qn {

struct SpawnOptions {
    bool searchPath = false;          // look the program up on PATH (posix_spawnp)
    std::vector<int> defaultSignals;  // handled by default in the child
    std::vector<int> closeInChild;    // descriptors the child must not have
    int standardInput = -1;           // when >= 0, becomes the child's standard input
    bool outputToNull = false;        // the child's standard output and error go to /dev/null
    bool ownProcessGroup = false;     // the child leads a process group of its own
};

// Starts `argv` (argv[0] as the child's name) from `program`. Returns 0 with the child's id in
// `pid`, or the error number of a failed start.
int spawn_process(const std::string& program, const std::vector<std::string>& argv,
                  const SpawnOptions& options, pid_t& pid);

// A regular file the caller may execute.
bool is_executable_file(const std::string& path);

// The first executable `name` in the colon-separated `dirs` (an empty entry is the current
// directory), or an empty string.
std::string find_on_path(std::string_view name, std::string_view dirs);

}  // namespace qn
