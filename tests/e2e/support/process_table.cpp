/*
 * Answers questions about processes from the stat files under /proc. Both lookups share one
 * parser, and a process that vanishes before its file is read counts as absent, not as an error.
 */
#include "process_table.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace qn::e2e {
namespace {

struct ProcessStat {
    pid_t parent = 0;
    char state = 0;
};

// After the name in parentheses: the state, then the parent's id.
std::optional<ProcessStat> process_stat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The name may itself hold spaces and parentheses, so the last ')' is the fixed point. In "12
    // (sh) S 7" it is at index 6, the state at 8 and the parent's id at 10.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size()) return std::nullopt;
    return ProcessStat{static_cast<pid_t>(std::stol(line.substr(close + 4))), line[close + 2]};
}

}  // namespace

pid_t child_process(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        const auto st = process_stat(pid);
        if (st && st->parent == parent) return pid;
    }
    return 0;
}

char process_state(pid_t pid) {
    const auto st = process_stat(pid);
    return st ? st->state : 0;
}

}  // namespace qn::e2e
