/*
 * Builds and owns the state that lasts for one run and hands it out by reference. The console,
 * hand-off block, printer and file system belong to the caller and must outlive the context; the
 * rest sits in one heap-allocated Owned, which lets the header manage with forward declarations.
 * Each accessor returns the same object for the whole run, except that setSpelling exchanges the
 * speller.
 */
#include "control/editor_context.h"

#include "menu/help_file.h"
#include "platform/file_system.h"
#include "screen/console.h"
#include "state/handoff_block.h"
#include "state/picked_link.h"
#include "state/print_characters.h"
#include "store/record_store.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"
#include "text/spell_commands.h"
#include "text/status_lines.h"
#include "text/view_state.h"

namespace qn {

struct EditorContext::Owned {
    explicit Owned(FileSystem& files) : store(files), buffer(record.text) {}
    RecordStore store;
    RecordBuffer record;
    EditBuffer buffer;  // over record.text, so it comes after it
    CursorState cursor;
    ViewState view;
    PickedLink picked;
    PrintCharacters printCharacters;  // defaults at every start, as each run builds a context
    // The dictionary is loaded at the first spelling command, the user's words from the folder
    // the editor runs in.
    std::unique_ptr<Spelling> spelling;
};

EditorContext::EditorContext(Console& console, HandoffBlock& block, Printer& printer,
                             FileSystem& files)
    : console_(console),
      block_(block),
      printer_(printer),
      files_(files),
      owned_(std::make_unique<Owned>(files)) {
    owned_->spelling = std::make_unique<Spelling>(files, process_environment(), USER_WORDS_FILE);
    helpSearchList = help_search_dirs();
}

// Defined here, where Owned is complete: a unique_ptr cannot delete a type that is only declared,
// as Owned is in the header.
EditorContext::~EditorContext() = default;

Spelling& EditorContext::spelling() {
    return *owned_->spelling;
}

// The old speller is destroyed, so a reference taken earlier from spelling() must not be used
// afterwards. `spelling` must not be null, because spelling() dereferences it without a check.
void EditorContext::setSpelling(std::unique_ptr<Spelling> spelling) {
    owned_->spelling = std::move(spelling);
}

PrintCharacters& EditorContext::printCharacters() {
    return owned_->printCharacters;
}

RecordStore& EditorContext::store() {
    return owned_->store;
}
RecordBuffer& EditorContext::record() {
    return owned_->record;
}
EditBuffer& EditorContext::buffer() {
    return owned_->buffer;
}
CursorState& EditorContext::cursor() {
    return owned_->cursor;
}
ViewState& EditorContext::view() {
    return owned_->view;
}
PickedLink& EditorContext::pickedLink() {
    return owned_->picked;
}

int EditorContext::colourMode() const {
    return console_.displayMode();
}

void EditorContext::setColourMode(int mode) {
    console_.setDisplayMode(mode);
}

void EditorContext::showDocumentName() {
    show_document_name(console_, owned_->view);
}

}  // namespace qn
