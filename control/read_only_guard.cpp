/*
 * Answers whether a command writes and whether the open document refuses writes, and shows the
 * refusal message.
 */
#include "control/read_only_guard.h"

#include "control/command_table.h"
#include "control/editor_context.h"
#include "screen/message_line.h"
#include "store/record_store.h"

namespace qn {

bool command_writes(MenuCommandCode code) {
    const CommandRow* row = find_command(code);
    // A code without a table row counts as not writing.
    return row && row->writes;
}

bool document_read_only(EditorContext& context) {
    const DocumentSlot& slot = context.store().slot(OPEN_SLOT);
    // An empty slot is not read-only.
    return slot.isOpen() && slot.readOnly;
}

bool refuse_if_read_only(EditorContext& context) {
    if (!document_read_only(context)) return false;
    showMessage(context.console(), READ_ONLY_MESSAGE, MESSAGE_ENTER);
    return true;
}

}  // namespace qn
