/*
 * Starts child programs directly from an argument vector and finds executables in a list of
 * directories. What should differ in the child is first recorded as file actions and attributes,
 * which posix_spawn applies before the program runs. The path lookup and the executable test stand
 * apart and start nothing.
 */
#include "platform/process_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace qn {

int spawn_process(const std::string& program, const std::vector<std::string>& argv,
                  const SpawnOptions& options, pid_t& pid) {
    std::vector<char*> cargv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added, so these closes come first: a
    // descriptor listed here cannot also serve as standardInput.
    for (int fd : options.closeInChild)
        if (fd >= 0) posix_spawn_file_actions_addclose(&actions, fd);
    if (options.standardInput >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.standardInput, STDIN_FILENO);
    if (options.outputToNull) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // Standard error copies descriptor 1, so this must follow the open that points 1 at
        // /dev/null.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : options.defaultSignals) sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (options.ownProcessGroup) {
        // Group 0 means a new group numbered with the child's own id; without the flag below the
        // value is ignored.
        posix_spawnattr_setpgroup(&attr, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attr, flags);

    const int rc = options.searchPath
                       ? posix_spawnp(&pid, program.c_str(), &actions, &attr, cargv.data(), environ)
                       : posix_spawn(&pid, program.c_str(), &actions, &attr, cargv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

bool is_executable_file(const std::string& path) {
    struct stat st {};
    // A directory can have execute permission too, hence the regular file test.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string find_on_path(std::string_view name, std::string_view dirs) {
    // For the name "vi", the list "/bin::/usr/bin" tries /bin/vi, ./vi and /usr/bin/vi in turn.
    while (!dirs.empty()) {
        auto colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(name);
        if (is_executable_file(candidate)) return candidate;
        if (colon == dirs.npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

}  // namespace qn
