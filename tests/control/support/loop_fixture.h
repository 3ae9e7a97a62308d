// An editor context on a document in memory, a scripted console and a plain hand-off block, for
// tests that drive the command loop with keys. Documents are built with the record store; after
// a run the test reads cells, the block and the stored texts, and checks the files are sound.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/command_loop.h"
#include "control/editor_context.h"
#include "output/printer.h"
#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "state/handoff_block.h"
#include "store/store_types.h"
#include "tests/output/support/capturing_print_device.h"

namespace qn::test {

// Link-list entries and glyphs for record texts.
std::string child_entry(RecordNumber child);
std::string xref_entry(RecordNumber target);
std::string program_entry(std::string_view command);
// link list + BODY_MARK + body.
std::string record_text(std::string_view linkList, std::string_view body);
inline constexpr char CHILD = '\x01';
inline constexpr char XREF = '\x16';
inline constexpr char PROGRAM = '\x10';

// The scripted keys, with a count of keys that count as typed ahead before the loop starts,
// and the screen as it stood each time a key was read.
struct Frame {
    CellGrid grid;
    CursorView cursor;
};

class RecordingBackend final : public ConsoleBackend {
  public:
    explicit RecordingBackend(ScriptedBackend& keys) : keys_(keys) {}
    void present(const CellGrid& grid, const CursorView& cursor) override;
    KeyEvent waitKey() override;
    // Only typed-ahead keys are waiting: the rest arrive while the program waits for them.
    bool keyWaiting() override { return typedAhead_ > 0 && keys_.keyWaiting(); }
    int takeDroppedPaste() override { return keys_.takeDroppedPaste(); }

    void setTypedAhead(int count) { typedAhead_ = count; }
    // Runs before the k-th key (from 0) is handed over, while the program waits for it.
    std::function<void(int)> beforeKey;
    // The frames shown when each key was read, in order.
    const std::vector<Frame>& framesAtKeys() const { return frames_; }

  private:
    ScriptedBackend& keys_;
    int typedAhead_ = 0;
    Frame last_;
    std::vector<Frame> frames_;
};

class LoopFixture : public ::testing::Test {
  protected:
    static constexpr const char* DOCUMENT = "doc";

    LoopFixture();
    ~LoopFixture() override;

    // A new child of `parent` whose link goes after the parent's other child links; the
    // parent's text is not touched (set_text writes it whole).
    RecordNumber add_record(RecordNumber parent);
    void set_text(RecordNumber number, std::string_view text);
    std::string text_of(RecordNumber number);
    // Deletes a record without children the way branch deletion does.
    void delete_record(RecordNumber number);
    void expect_sound();

    // Runs the loop; a script that runs out fails the test and gives -99.
    LoopResult run_loop(LoopStartMode startMode = LOOP_START_NEW);
    // Ctrl+F opens FILE whatever heading the menu last showed; X is EXIT.
    void push_exit() { keys.pushCtrlLetter('f').pushChar('x'); }

    // The screen when the k-th key was read (from 0; negative counts from the end: -1 is the
    // last key). With push_exit last, frame(-2) is the screen the command sequence left.
    const Frame& frame(int k) const;
    const Frame& before_exit() const { return frame(-2); }
    // Window row r (1-based), columns 3-78, of a frame in full screen.
    static std::string window_row(const Frame& f, int row);
    // Where the cursor stood: window row (full screen) and line position.
    static int cursor_row(const Frame& f) { return f.cursor.row - FULL_WINDOW_OFFSET; }
    static int cursor_position(const Frame& f) { return f.cursor.column - 2; }
    static std::string status_row(const Frame& f, int row) { return f.grid.rowText(row); }

    ScriptedBackend keys;
    RecordingBackend backend{keys};
    Console console{backend};
    HandoffBlock block;
    CapturingPrintDevice device;
    Printer printer{console, device};
    MemoryFileSystem files;
    FaultFileSystem faults{files};  // what the editor goes through: no fault until one is armed
    std::unique_ptr<EditorContext> context;
    LoopKeptValues kept;
    std::map<std::uint32_t, int> childCount;  // child records made so far, per parent
};

}  // namespace qn::test
