#include "control/editor_context.h"

#include "control/handoff_block.h"
#include "screen/console.h"
#include "store/file_system.h"
#include "store/record_store.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"

namespace qn {

struct EditorContext::Owned {
    explicit Owned(FileSystem& files) : store(files), buffer(record.text) {}
    RecordStore store;
    RecordBuffer record;
    EditBuffer buffer;  // over record.text, so it comes after it
    CursorState cursor;
};

EditorContext::EditorContext(Console& console, HandoffBlock& block, Printer& printer,
                             FileSystem& files)
    : console_(console),
      block_(block),
      printer_(printer),
      files_(files),
      owned_(std::make_unique<Owned>(files)) {}

EditorContext::~EditorContext() = default;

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

int EditorContext::colourMode() const {
    return console_.displayMode();
}

void EditorContext::setColourMode(int mode) {
    console_.setDisplayMode(mode);
}

void EditorContext::showDocumentName() {}

}  // namespace qn
