// Looking at processes that a program under test started, for tests that check none is left
// behind.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qn::test {

// Whether `pid` still runs: gone, or a zombie that nobody reaped yet, counts as ended.
inline bool still_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Waits, ten seconds at the most, for a process to end; true when it did.
inline bool ends_soon(pid_t pid) {
    for (int tries = 0; tries < 10000 && still_running(pid); ++tries) usleep(1000);
    return !still_running(pid);
}

// The process number that a program of the test writes to `file` once it is under way (written
// whole, by a rename), or 0 when none came within ten seconds.
inline pid_t pid_written_to(const std::filesystem::path& file) {
    for (int tries = 0; tries < 10000; ++tries) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0) return pid;
        usleep(1000);
    }
    return 0;
}

}  // namespace qn::test
