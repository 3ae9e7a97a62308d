#include "control/document_driver.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "control/editor_context.h"
#include "control/file_list.h"
#include "menu/command_codes.h"
#include "menu/help_viewer.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/editor_screen.h"
#include "screen/message_line.h"
#include "state/handoff_block.h"
#include "store/record_store.h"
#include "text/current_record.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"
#include "text/record_view.h"
#include "text/status_lines.h"
#include "text/view_state.h"

namespace qn {

namespace {

// The part of a document name after its directory, as the user knows the document.
std::string own_name(const std::string& name) {
    const std::size_t cut = name.rfind('/');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

class Driver {
  public:
    Driver(EditorContext& context, const CommandLoop& loop)
        : context_(context), loop_(loop), store_(context.store()), con_(context.console()) {}

    void run(int driverMode, bool resumed) {
        driverMode_ = driverMode;
        store_.init_store();
        ViewState& view = context_.view();
        view.statusLineShown = context_.block().statusLineShown() != 0;
        if (driverMode_ == DRIVER_RESUME && resumed) resume();
        if (driverMode_ == DRIVER_RESUME) driverMode_ = DRIVER_FILE_LIST;
        kept_.menuMemory.clear();
        context_.textBlock.clear();
        context_.deletedLines.clear();
        while (keepGoing_) {
            if (driverMode_ == DRIVER_FILE_LIST)
                actOnFileList();
            else
                runLoop();
        }
        store_.close_document(OPEN_SLOT);
        con_.setWindow(1, 1, SCREEN_ROWS, SCREEN_COLUMNS);
        con_.setTextColour(7);
        con_.setBackground(0);
        con_.clearScreen();
    }

  private:
    // After a program link: the document the link was followed in, where it was followed.
    void resume() {
        if (!openDocument(context_.documentName)) return;
        redrawEditorScreen(con_, [this](Console&) { drawLabels(); });
        driverMode_ = DRIVER_RUN_LOOP;
        loopStartMode_ = LOOP_START_RESUME;
        context_.block().setDocumentName(context_.documentName);
    }

    void drawLabels() {
        drawStatusLine1(con_, context_.view());
        context_.showDocumentName();
    }

    // Opens `name` in OPEN_SLOT, closing what is open there first (an open slot would keep the
    // old document). A document that cannot be opened is reported and the slot stays closed:
    // the command loop never runs on a closed slot.
    bool openDocument(const std::string& name) {
        store_.close_document(OPEN_SLOT);
        store_.set_base_name(OPEN_SLOT, name);
        const int error = store_.open_document(OPEN_SLOT);
        if (error != 0) {
            const std::string reason = error == DAMAGED_DOCUMENT
                                           ? store_.slot(OPEN_SLOT).problem
                                           : std::string(std::strerror(error));
            showMessage(con_,
                        " Could not open " + file_name_for_screen(own_name(name)) + ": " + reason +
                            "   Press [Enter]",
                        MESSAGE_ENTER);
            store_.close_document(OPEN_SLOT);
            return false;
        }
        opened();
        return true;
    }

    // The slot holds a document from now on; the names follow it.
    void opened() {
        context_.documentName = store_.slot(OPEN_SLOT).baseName;
        context_.view().documentName = context_.documentName;
        context_.view().readOnly = store_.slot(OPEN_SLOT).readOnly;
        context_.showDocumentName();
    }

    void runLoop() {
        const LoopResult result = loop_(context_, loopStartMode_, kept_);
        justLeftDocument_ = true;
        driverMode_ = DRIVER_FILE_LIST;
        if (result == LOOP_LEAVE_PROGRAM) keepGoing_ = false;
        if (result == LOOP_CREATE) create();
    }

    bool canGoBack() { return justLeftDocument_ && store_.slot(OPEN_SLOT).isOpen(); }

    void actOnFileList() {
        std::string chosen;
        const int choice =
            show_file_list(context_, canGoBack() ? LIST_FROM_EDITOR : LIST_AT_START, chosen);
        switch (choice) {
            case LIST_EXIT:
                keepGoing_ = false;
                break;
            case LIST_BACK_TO:
                backTo();
                break;
            case LIST_DELETED:
                break;
            case LIST_CREATE:
                create();
                break;
            case LIST_CHANGED:
                justLeftDocument_ = false;
                break;
            case LIST_CHOSEN:
                choose(chosen);
                break;
            default:
                if (const int section =
                        help_section_for_code(static_cast<ListCommandCode>(choice))) {
                    show_help(con_, context_.files(), section, context_.helpSearchList);
                    justLeftDocument_ = false;
                }
                break;
        }
    }

    // Back to the record just left: the loop's enterRecord consumes the pending return position
    // and puts the cursor on the line and column where the user was.
    void backTo() {
        ViewState& view = context_.view();
        view.returnPosition.column = -std::abs(view.returnPosition.column);
        con_.setWindow(1, 1, SCREEN_ROWS, SCREEN_COLUMNS);
        redrawEditorScreen(con_, [this](Console&) { drawLabels(); });
        RecordView(con_, context_.buffer(), view).paintWindowAround(kept_.row);
        drawStatusLine2(con_, view, context_.cursor());
        loopStartMode_ = LOOP_START_RESUME;
        driverMode_ = DRIVER_RUN_LOOP;
    }

    // Fresh state for a document that is opened as new.
    void startAsNew() {
        loopStartMode_ = LOOP_START_NEW;
        kept_.mode = INSERT_MODE;
        kept_.menuMemory.clear();
        context_.block().setCurrentLevel(0);
        con_.setTextColour(con_.pick(role::RECORD_TEXT));
        con_.setBackground(con_.textWindowBackground());
        con_.clearScreen();
        driverMode_ = DRIVER_RUN_LOOP;
    }

    void choose(const std::string& chosen) {
        if (!openDocument(context_.listDirectory + chosen)) return;
        startAsNew();
    }

    void create();

    EditorContext& context_;
    const CommandLoop& loop_;
    RecordStore& store_;
    Console& con_;
    LoopKeptValues kept_;
    int driverMode_ = DRIVER_FILE_LIST;
    LoopStartMode loopStartMode_ = LOOP_START_NEW;
    bool keepGoing_ = true;
    bool justLeftDocument_ = false;
};

// CREATE. create_document needs OPEN_SLOT free, so the open document is saved and closed first
// and opened again when no new document came of it.
void Driver::create() {
    struct Left {
        std::string name;
        RecordNumber record;
        int offset = 0;
        CursorState cursor;
    };
    std::optional<Left> left;
    EditBuffer& buffer = context_.buffer();
    if (store_.slot(OPEN_SLOT).isOpen()) {
        left = Left{store_.slot(OPEN_SLOT).baseName, context_.record().number, buffer.offset(),
                    context_.cursor()};
        if (justLeftDocument_ && context_.record().number != NO_RECORD)
            storeRecord(buffer, store_, OPEN_SLOT, context_.record());
        store_.close_document(OPEN_SLOT);
    }
    if (create_document_dialog(context_, CREATE_ASK_NAME) == CREATE_OPENED) {
        opened();
        startAsNew();
        return;
    }
    // No new document: the one just left comes back, so that BACK TO still reaches it; one that
    // cannot be opened again is reported and the list goes on without it.
    if (!left || !openDocument(left->name)) return;
    if (store_.load_record(OPEN_SLOT, left->record, context_.record()) == 0) {
        loadForEditing(buffer, context_.record());
        while (buffer.offset() > left->offset && buffer.moveLeft()) {
        }
        while (buffer.offset() < left->offset && buffer.moveRight()) {
        }
        context_.cursor() = left->cursor;
    }
}

}  // namespace

void run_document_driver(EditorContext& context, int driverMode, bool resumed,
                         const CommandLoop& loop) {
    Driver(context, loop).run(driverMode, resumed);
}

void run_document_driver(EditorContext& context, int driverMode, bool resumed) {
    run_document_driver(context, driverMode, resumed, run_command_loop);
}

}  // namespace qn
