#include "control/read_only_guard.h"

#include "control/editor_context.h"
#include "screen/message_line.h"
#include "store/record_store.h"

namespace qn {

bool command_writes(MenuCommandCode code) {
    switch (code) {
        case CMD_MOVE_LINK:
        case CMD_UNDELETE_LINE:
        case CMD_ADD_TEXT_BLOCK:
        case CMD_SAVE:
        case CMD_DELETE_LINK:
        case CMD_DELETE_LINE:
        case CMD_ADD_XREF:
        case CMD_COPY_LINK:
        case CMD_GET_TEXT_BLOCK:  // it may cut the block out of the text
        case CMD_MAKE_CHILD_LINK:
        case CMD_IMPORT_RECORD:
        case CMD_IMPORT_TREE:
        case CMD_ADD_PROGRAM:
        case CMD_PROGRAM_BOX:
        case CMD_REPLACE_WORD:
        case CMD_CHECK_LINKS:  // it adds the glyphs that are missing
        case CMD_SPELL_CORRECT:
            return true;
        default:
            return false;
    }
}

bool document_read_only(EditorContext& context) {
    const DocumentSlot& slot = context.store().slot(OPEN_SLOT);
    return slot.isOpen() && slot.readOnly;
}

bool refuse_if_read_only(EditorContext& context) {
    if (!document_read_only(context)) return false;
    showMessage(context.console(), READ_ONLY_MESSAGE, MESSAGE_ENTER);
    return true;
}

}  // namespace qn
