/*
 * Steps through a program's output byte by byte, picks out the CSI sequences and keeps the modes
 * they set. The scan gathers a sequence's parameters and intermediates, and its last byte hands
 * them on to be interpreted. Parser state and modes outlive a call, so a sequence cut between two
 * reads is still recognised; the query count alone starts afresh.
 */
#include "mode_tracker.h"

#include <algorithm>
#include <vector>

namespace qn::e2e {
namespace {

// A missing number becomes -1: "7;;2" gives 7, -1, 2, and an empty string gives a single -1. The
// result therefore has at least one element, which lets finish() read p[0] unchecked.
std::vector<int> numbers(std::string_view s) {
    std::vector<int> out;
    int value = -1;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
        } else if (c == ';') {
            out.push_back(value);
            value = -1;
        }
    }
    out.push_back(value);
    return out;
}

}  // namespace

int ModeTracker::scan(std::string_view bytes) {
    queries_ = 0;
    for (char c : bytes) {
        switch (state_) {
            case State::Ground:
                if (c == '\x1b') state_ = State::Escape;
                break;
            case State::Escape:
                if (c == '[') {
                    state_ = State::Csi;
                    params_.clear();
                    intermediates_.clear();
                } else {
                    state_ = c == '\x1b' ? State::Escape : State::Ground;
                }
                break;
            case State::Csi:
                if (c >= 0x30 && c <= 0x3F) {
                    params_ += c;
                } else if (c >= 0x20 && c <= 0x2F) {
                    intermediates_ += c;
                } else {
                    // A byte that cannot end a sequence drops it unfinished, and an Esc among such
                    // bytes starts the next one.
                    if (c >= 0x40 && c <= 0x7E) finish(c);
                    state_ = c == '\x1b' ? State::Escape : State::Ground;
                }
                break;
        }
    }
    return queries_;
}

void ModeTracker::finish(char final) {
    const char leader = !params_.empty() && params_[0] >= '<' && params_[0] <= '?' ? params_[0] : 0;
    const std::string_view rest = std::string_view(params_).substr(leader ? 1 : 0);
    const std::vector<int> p = numbers(rest);
    if (intermediates_ == " " && final == 'q') {
        // CSI SP q without a number arrives as -1 and is stored as 0, so that -1 keeps meaning
        // that no style was set.
        modes_.cursorStyle = std::max(p[0], 0);
        return;
    }
    if (!intermediates_.empty()) return;
    if (leader == '?' && (final == 'h' || final == 'l')) {
        for (int n : p) modes_.decModes[n] = final == 'h';
    } else if (leader == '?' && final == 'u') {
        ++modes_.kittyQueries;
        ++queries_;
    } else if (leader == '>' && final == 'u') {
        ++modes_.kittyDepth;
    } else if (leader == '<' && final == 'u') {
        // A missing or zero count pops one entry, and the depth stops at 0: with one entry pushed,
        // CSI < 5 u leaves 0.
        modes_.kittyDepth = std::max(0, modes_.kittyDepth - std::max(p[0], 1));
    } else if (leader == '>' && final == 'm' && p[0] == 4) {
        modes_.modifyOtherKeys = p.size() > 1 ? std::max(p[1], 0) : 0;
    } else if (leader == 0 && final == 'm') {
        modes_.lastSgr = rest.empty() ? "0" : std::string(rest);
    }
}

}  // namespace qn::e2e
