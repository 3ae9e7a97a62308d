// EditorContext: the one object that holds what the editor keeps for a whole run (the console,
// the record store with its two slots, the edit buffer and cursor, the hand-off block, the picked
// link, the print characters, the list directory, the find words and the help file search list).
// Start-up builds it, the document driver, the file list and the command loop are handed it;
// nothing else in the editor keeps state of its own between commands.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qn {

class Console;
class FileSystem;
class Printer;
class RecordStore;
struct RecordBuffer;
class EditBuffer;
struct CursorState;
struct ViewState;
struct HandoffBlock;
struct PickedLink;
struct PrintCharacters;
class Spelling;

struct EditorContext {
  public:
    // `block` is the launcher's hand-off block (mapped by start-up, or a plain one in tests);
    // `files` is what the record store reads and writes the documents through.
    EditorContext(Console& console, HandoffBlock& block, Printer& printer, FileSystem& files);
    ~EditorContext();
    EditorContext(const EditorContext&) = delete;
    EditorContext& operator=(const EditorContext&) = delete;

    Console& console() { return console_; }
    HandoffBlock& block() { return block_; }
    Printer& printer() { return printer_; }
    FileSystem& files() { return files_; }

    RecordStore& store();
    // The current record; its text area is the left half of the edit buffer.
    RecordBuffer& record();
    EditBuffer& buffer();
    CursorState& cursor();
    // What the record view shows besides the text (status line switch, screen mode, level, path
    // length, "PATH B", document name, the return position); it outlives each command loop run.
    ViewState& view();
    PickedLink& pickedLink();
    PrintCharacters& printCharacters();
    // SPELL CHECK and SPELL CORRECT's speller; tests may put one over a dictionary of theirs.
    Spelling& spelling();
    void setSpelling(std::unique_ptr<Spelling> spelling);

    // ColourMode (0 colour, 1 monochrome adapter, 2 black and white); the console draws with it.
    int colourMode() const;
    void setColourMode(int mode);

    // Writes the slot-0 document's name after "File: " on status line 1 (while it is shown).
    void showDocumentName();

    // The directory the file list shows and new documents go to: empty for the current
    // directory, otherwise ending with '/'.
    std::string listDirectory;
    // The slot-0 document's name as it is opened: list directory prefix plus base name, no
    // extension. Start-up fills it on a resumed start; the driver sets it when it opens one.
    std::string documentName;
    // FIND WORD and REPLACE WORD remember their words for the whole run.
    std::string findWord;
    std::string replacementWord;
    // Where the help file is looked for, in order: the current directory, the installed data
    // directory, the directory of the executable (help_search_dirs).
    std::vector<std::filesystem::path> helpSearchList;
    // The text block of GET TEXT BLOCK / ADD TEXT BLOCK; it outlives documents (empty: none held).
    std::string textBlock;
    // The lines DELETE LINE took, for UNDELETE LINE; they outlive documents (empty: none held).
    std::string deletedLines;
    // True for a run started with START_RESUME (after a program link).
    bool resumed = false;
    // The home folder ($HOME), the last place a rescue file may go; empty for none.
    std::string homeDirectory;
    // What standard error is to say when the run has ended short (where a rescued text went).
    std::string endNote;

  private:
    struct Owned;  // the store, record, buffer, cursor, pick and print characters, by value

    Console& console_;
    HandoffBlock& block_;
    Printer& printer_;
    FileSystem& files_;
    std::unique_ptr<Owned> owned_;
};

}  // namespace qn
