#include "text/command_context.h"

#include "store/diagnostics.h"
#include "store/store_error.h"
#include "text/current_record.h"
#include "text/status_lines.h"

namespace qn {

void save_record_if_dirty(RecordStore& store, EditBuffer& buffer, RecordBuffer& record,
                          bool& dirty) {
    if (!dirty) return;
    // When not even the root could be read there is no record to write.
    if (record.number != NO_RECORD) {
        const int error = storeRecord(buffer, store, OPEN_SLOT, record);
        if (error != 0) throw StoreFatalError(diag::OPEN_AGAIN, error);
    }
    dirty = false;
}

void CommandContext::showDocumentName() {
    show_document_name(console, view);
}

void CommandContext::saveIfDirty() {
    save_record_if_dirty(store, buffer, record, dirty);
}

}  // namespace qn
