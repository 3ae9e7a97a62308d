// Follows the control sequences a program writes that libvterm does not report: DEC private
// modes, the kitty keyboard stack, xterm's modifyOtherKeys level, the last SGR and cursor style.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace qn::e2e {

struct TerminalModes {
    std::map<int, bool> decModes;  // CSI ? n h / l, as last set
    int kittyDepth = 0;            // CSI > f u pushes, CSI < n u pops
    int kittyQueries = 0;          // CSI ? u
    int modifyOtherKeys = 0;       // CSI > 4 ; n m
    std::string lastSgr = "0";     // parameters of the last CSI ... m ("" counts as "0")
    int cursorStyle = -1;          // the last DECSCUSR parameter, -1 none yet

    // Whether mode n was set with h; modes never touched count as `fallback`.
    bool dec(int n, bool fallback) const {
        const auto it = decModes.find(n);
        return it == decModes.end() ? fallback : it->second;
    }
};

class ModeTracker {
  public:
    // Scans output bytes; sequences may be split across calls. Returns the number of kitty
    // keyboard queries seen in these bytes.
    int scan(std::string_view bytes);
    const TerminalModes& modes() const { return modes_; }

  private:
    void finish(char final);

    enum class State { Ground, Escape, Csi } state_ = State::Ground;
    std::string params_;
    std::string intermediates_;
    TerminalModes modes_;
    int queries_ = 0;
};

}  // namespace qn::e2e
