// The current navigation path as the record view walks it, over the hand-off block.
#pragma once

#include "state/navigation_path.h"
#include "text/record_screen.h"

namespace qn {

// The current path as the record view walks it: enterRecord drops steps whose record is gone.
class CurrentPathSteps final : public PathSteps {
  public:
    explicit CurrentPathSteps(HandoffBlock& block) : path_(block, PathId::Current) {}
    int level() const override { return path_.level(); }
    PathStep step(int level) const override { return path_.step(level); }
    // At level 0 the path falls back to the root.
    void dropLastStep() override {
        const int level = path_.level();
        if (level == 0) {
            path_.setEntry(0, ROOT_PATH_ENTRY);
            return;
        }
        path_.setEntry(level, EMPTY_PATH_ENTRY);
        path_.setLevel(level - 1);
    }

  private:
    NavigationPath path_;
};

}  // namespace qn
