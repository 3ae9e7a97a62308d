// The seam between the command loop and the commands. A command is a function
//
//     CommandOutcome some_command(CommandContext& ctx);
//
// that may live in text/, tree/ or output/: CommandContext holds references to everything a
// command may use (the store and its slots, the current record and its edit buffer, the cursor,
// the record view tools, the console, both navigation paths, the picked link, the print
// characters, the text-block and deleted-line buffers, the find words, the file system, the
// printer, the list directory and document name, and the DirtyFlag), and includes nothing above
// text/. The printer is only declared here: output's commands include output/printer.h to use
// it.
//
// The command loop builds a context for each command and applies the conditions of the command's
// table row before the call (room to grow, depth limit, cursor-cell marker) and the row's
// DirtyFlag rule after it. The command reports back in its CommandOutcome what the loop must
// do besides: mark the record changed, take it as saved, read the depth again, redraw, or end.
#pragma once

#include <string>

#include "state/handoff_block.h"
#include "state/navigation_path.h"
#include "state/picked_link.h"
#include "state/print_characters.h"
#include "store/record_store.h"
#include "text/current_path_steps.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"
#include "text/editing_engine.h"
#include "text/record_screen.h"
#include "text/record_view.h"
#include "text/view_state.h"

namespace qn {

class Console;
class FileSystem;
class Printer;
class Spelling;

// What the loop redraws after a command, least first; the loop does the largest one asked.
enum class Redraw {
    None,
    StatusLines,  // both status lines, their labels, file name, Level and Path Length
    Window,       // the text window around the cursor, as after a full-screen view
    Screen,       // the whole editor screen
};

// What a command reports back. An empty outcome means: nothing more to do.
struct CommandOutcome {
    bool recordChanged = false;  // the record's text changed: the DirtyFlag is set
    bool recordSaved = false;    // the record was written back (or read again as saved): cleared
    bool depthChanged = false;   // the current record's depth is read again (Level field)
    Redraw redraw = Redraw::None;
    bool endLoop = false;  // the loop ends at once (a program link was followed)

    friend bool operator==(const CommandOutcome&, const CommandOutcome&) = default;
};

struct CommandContext {
    // The document: the store with both slots (OPEN_SLOT is the document being edited), the
    // current record, and its text as the editing engine sees it.
    RecordStore& store;
    RecordBuffer& record;
    EditBuffer& buffer;
    CursorState& cursor;
    ViewState& view;

    // Drawing and entering records: the console, and the tools over the current record.
    Console& console;
    RecordView& recordView;
    RecordScreen& recordScreen;
    EditingEngine& engine;
    CurrentPathSteps& pathSteps;  // the current path as enterRecord walks it

    // What survives a program link: both paths live in the hand-off block.
    HandoffBlock& block;
    PickedLink& picked;
    PrintCharacters& printCharacters;

    // Buffers and words kept for the whole run.
    std::string& textBlock;     // GET TEXT BLOCK / ADD TEXT BLOCK; empty: none held
    std::string& deletedLines;  // DELETE LINE / UNDELETE LINE; empty: none held
    std::string& findWord;
    std::string& replacementWord;
    Spelling& spelling;  // SPELL CHECK and SPELL CORRECT: the speller, loaded when first used

    // Files and devices.
    FileSystem& files;
    Printer& printer;
    std::string& listDirectory;  // empty for the current directory, else ends with '/'
    std::string& documentName;   // the open document: list directory prefix + base name

    // The loop's state: the DirtyFlag may be read and written; the rest is read only.
    bool& dirty;
    const bool mayGrow;    // the text is within RECORD_TEXT_CAPACITY
    const int depthShown;  // the current record's depth + 1

    NavigationPath currentPath() { return NavigationPath(block, PathId::Current); }
    NavigationPath otherPath() { return NavigationPath(block, PathId::Other); }

    // Shows the record the current path ends at (see RecordScreen::enterRecord).
    bool enterRecord(Placement how = Placement::ByLink, int n = 0) {
        return recordScreen.enterRecord(pathSteps, cursor, how, n);
    }
    // The open document's name after "File: " on status line 1 (while it is shown).
    void showDocumentName();
    // Writes the current record back when the DirtyFlag is set, and clears it; a failed write
    // or reopen ends the run (StoreFatalError).
    void saveIfDirty();
};

// The record in `slot` written back from `buffer` when `dirty`, which is then cleared. The
// reopen that ends a save failing throws StoreFatalError: the files were moved or taken away,
// and going on, the user would type into a record that no later save could reach.
void save_record_if_dirty(RecordStore& store, EditBuffer& buffer, RecordBuffer& record,
                          bool& dirty);

}  // namespace qn
