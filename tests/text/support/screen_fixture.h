// A real document in a directory of its own, the console with a scripted keyboard, and the
// record view and record screen on the document's record buffer, as the editor runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "store/record_store.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"
#include "text/editing_engine.h"
#include "text/record_screen.h"
#include "text/record_view.h"

namespace qn::test {

// A navigation path as the command loop keeps one.
class TestPath : public PathSteps {
  public:
    // The entries as the hand-off block holds them.
    explicit TestPath(std::vector<PathEntry> steps) : steps_(std::move(steps)) {}
    int level() const override { return static_cast<int>(steps_.size()) - 1; }
    PathStep step(int level) const override {
        return path_step(steps_.at(static_cast<std::size_t>(level)));
    }
    void dropLastStep() override {
        if (steps_.size() > 1)
            steps_.pop_back();
        else
            steps_[0] = {1, 0};
    }

  private:
    std::vector<PathEntry> steps_;
};

class ScreenFixture : public ::testing::Test {
  protected:
    ScreenFixture();
    ~ScreenFixture() override;

    // A new child of `parent` whose entry goes last in the parent's link list; the parent's
    // text is rewritten with `parentBody`.
    std::uint32_t addChild(std::uint32_t parent);
    // Rewrites a record's text: link list, BODY_MARK, body.
    void setText(std::uint32_t number, const std::string& linkList, const std::string& body);
    std::string storedText(std::uint32_t number);
    void expectSound();

    std::string dir;
    std::string baseName;
    PosixFileSystem files;
    RecordStore store{files};
    std::unique_ptr<RecordBuffer> record = std::make_unique<RecordBuffer>();
    ScriptedBackend backend;
    Console console{backend};
    EditBuffer buffer{record->text};
    ViewState state;
    RecordView view{console, buffer, state};
    RecordScreen screen{view, store, *record};
    EditingEngine engine{view};
    CursorState cursor;
};

}  // namespace qn::test
