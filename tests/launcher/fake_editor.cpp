// A stand-in for qnmain in the launcher tests. Each start appends one line to $QN_FAKE_DIR/runs:
// its arguments 1.. with control bytes shown as ^X, joined by "|", then "|status=" and the status
// it found in the block. Then it follows line n of $QN_FAKE_DIR/plan (n = this start's number):
//   "<status> <programCommand>"  leave that status and command in the block and exit 0
//   "exit <n>"                   exit with status n, block untouched
//   "abort"                      end by SIGABRT
// A start without a plan line leaves QUIT_STATUS, as an editor whose user quit.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "state/shared_handoff_block.h"

namespace {

std::string visible(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20) {
            out += '^';
            out += static_cast<char>(c ^ 0x40);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const char* dir = std::getenv("QN_FAKE_DIR");
    if (!dir || argc < 3) return 90;
    std::string error;
    auto shared = qn::SharedHandoffBlock::attach(argv[2], error);
    if (!shared) {
        std::cerr << error << '\n';
        return 91;
    }
    qn::HandoffBlock& block = shared->block();

    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? "|" : "") + visible(argv[i]);
    line += "|status=" + std::to_string(block.status());
    std::vector<std::string> runs;
    {
        std::ifstream in(std::string(dir) + "/runs");
        for (std::string l; std::getline(in, l);) runs.push_back(l);
    }
    std::ofstream(std::string(dir) + "/runs", std::ios::app) << line << '\n';

    std::vector<std::string> plan;
    {
        std::ifstream in(std::string(dir) + "/plan");
        for (std::string l; std::getline(in, l);) plan.push_back(l);
    }
    std::size_t run = runs.size();  // 0-based number of this start
    if (run >= plan.size()) {
        block.setStatus(qn::QUIT_STATUS);
        return 0;
    }
    const std::string& step = plan[run];
    if (step.rfind("exit ", 0) == 0) return std::atoi(step.c_str() + 5);
    if (step == "abort") std::abort();
    auto space = step.find(' ');
    block.setStatus(static_cast<std::int16_t>(std::atoi(step.substr(0, space).c_str())));
    block.setProgramCommand(space == std::string::npos ? "" : step.substr(space + 1));
    return 0;
}
