// create_document_dialog and change_list_directory, the two dialogs of the file list.
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "control/document_names.h"
#include "control/editor_context.h"
#include "control/file_list.h"
#include "screen/console.h"
#include "screen/input_line.h"
#include "screen/message_line.h"
#include "store/record_store.h"

namespace qn {

namespace {

// The list's path line and first names must not show through until the editor screen is drawn.
void clear_upper_rows(Console& con) {
    const std::string blank(SCREEN_COLUMNS, ' ');
    for (int row = 3; row <= 8; ++row)
        con.paint(blank, row, 1, con.textWindowBackground(), con.pick(role::RECORD_TEXT),
                  RowBase::Screen);
}

int opened(EditorContext& context) {
    context.documentName = context.store().slot(OPEN_SLOT).baseName;
    clear_upper_rows(context.console());
    return CREATE_OPENED;
}

}  // namespace

int create_document_dialog(EditorContext& context, int kind) {
    Console& con = context.console();
    RecordStore& store = context.store();
    auto root = std::make_unique<RecordBuffer>();
    for (bool first = true;; first = false) {
        if (!(first && kind == CREATE_USE_OPEN_NAME)) {
            std::string typed;
            if (editLine(con, InputLineUse::NewFileName, typed) == 27) return CREATE_NOTHING;
            const std::string name = typed_document_name(typed);
            // An empty name or one with a '/' would make a hidden file or one outside the
            // list directory.
            if (!valid_document_name(name)) {
                showMessage(con, COULD_NOT_CREATE, MESSAGE_ENTER);
                continue;
            }
            store.set_base_name(OPEN_SLOT, context.listDirectory + name);
        }
        showWorking(con);
        const int error = store.create_document(OPEN_SLOT, *root);
        if (error == 0) {
            if (kind == CREATE_FOR_EXPORT) return CREATE_EXPORTED;
            return opened(context);
        }
        if (error != EEXIST) {
            showMessage(con, COULD_NOT_CREATE, MESSAGE_ENTER);
            continue;
        }
        if (kind == CREATE_FOR_EXPORT) {
            showMessage(con, ALREADY_EXISTS, MESSAGE_ENTER);
            continue;
        }
        if (showMessage(con, OPEN_EXISTING, MESSAGE_YES_NO) != 'Y') continue;
        if (store.open_document(OPEN_SLOT) == 0) return opened(context);
        showMessage(con, COULD_NOT_OPEN, MESSAGE_ENTER);
    }
}

void change_list_directory(EditorContext& context) {
    Console& con = context.console();
    showMessage(con, inputLinePrompt(InputLineUse::Directory), MESSAGE_SHOW);
    std::string text = context.listDirectory;
    // The input line shapes the text on Enter: leading spaces gone, a final '/' added.
    if (editLine(con, InputLineUse::Directory, text,
                 [&context](Console&) { context.showDocumentName(); }) == 13)
        context.listDirectory = text;
}

}  // namespace qn
