// An editor context as start-up builds it, on the scripted console backend, a plain hand-off
// block, a printer that takes everything and the real file system, working in a scratch
// directory of its own.
#pragma once

#include <string>
#include <vector>

#include "control/editor_context.h"
#include "output/printer.h"
#include "platform/file_system.h"
#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "state/handoff_block.h"
#include "tests/output/support/capturing_print_device.h"
#include "tests/support/temp_dir.h"

namespace qn {

// The scripted keys as a user types them: each arrives while the program waits for it, so none
// counts as typed ahead (the command loop discards those when it starts).
class TypedKeys final : public ConsoleBackend {
  public:
    explicit TypedKeys(ScriptedBackend& keys) : keys_(keys) {}
    void present(const CellGrid& grid, const CursorView& cursor) override {
        keys_.present(grid, cursor);
    }
    KeyEvent waitKey() override { return keys_.waitKey(); }
    bool keyWaiting() override { return false; }

  private:
    ScriptedBackend& keys_;
};

// What an editor context runs on besides its file system.
struct EditorConsole {
    ScriptedBackend keys;
    TypedKeys typed{keys};
    Console console{typed};
    HandoffBlock block;
    test::CapturingPrintDevice device;
    Printer printer{console, device};

    // The text of screen row `row` as last presented, columns first..last.
    std::string row(int r, int first = 1, int last = SCREEN_COLUMNS) const {
        return keys.lastGrid().rowText(r, first, last);
    }
};

struct EditorFixture : EditorConsole {
    EditorFixture() : inside(dir.path()) {}

    test::TempDir dir;
    test::CurrentDirectory inside;
    PosixFileSystem files;
    EditorContext context{console, block, printer, files};
};

// Writes an empty file (a stand-in data or index file where only the name matters).
void touch_file(const std::string& path);

// Creates a real, empty document through the record store; false when it failed.
bool create_document_files(FileSystem& files, const std::string& baseName);

// The store's checker on a document's files; empty when the document is sound.
std::vector<std::string> document_problems(FileSystem& files, const std::string& baseName);

}  // namespace qn
