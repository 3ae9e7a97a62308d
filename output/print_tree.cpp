/*
 * Asks for the print root, the number of levels and a cover page, then plans the entries and sends
 * them to the printer. The root is reached by climbing parents from the current record, and
 * plan_printout turns its branch into labelled entries for PrintoutWriter. Esc at a question
 * leaves before the printer is started; after that, the writer's stop state and the printer's
 * abandoned state decide how much is sent.
 */
#include "output/print_tree.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "output/print_plan.h"
#include "output/printer.h"
#include "output/printout.h"
#include "screen/level_prompt.h"
#include "screen/message_line.h"
#include "store/record_store.h"
#include "text/record_text.h"

namespace qn {

namespace {

// The ancestor `levelsUp` steps above the record, by the parents stored with each record.
RecordNumber ancestor(RecordStore& store, RecordNumber number, int levelsUp) {
    // A climb that meets a missing record or one without a parent stops there and returns the last
    // number reached.
    for (int i = 0; i < levelsUp; ++i) {
        IndexEntry entry;
        if (!store.find_record(OPEN_SLOT, number, entry) || entry.parent == NO_RECORD) break;
        number = entry.parent;
    }
    return number;
}

void print_branch(RecordStore& store, PrintoutWriter& out, const std::vector<PrintEntry>& entries) {
    auto record = std::make_unique<RecordBuffer>();
    for (const PrintEntry& entry : entries) {
        if (out.stopped()) return;
        if (!entry.label.empty()) out.header(entry.label);
        std::string_view body;
        // A record that fails to load keeps its header and prints an empty body.
        if (store.load_record(OPEN_SLOT, entry.number, *record) == 0)
            body = splitRecordText(record->textView()).body;
        out.body(body);
    }
}

}  // namespace

void print_tree(Console& console, RecordStore& store, Printer& printer,
                const PrintCharacters& characters, const PrintRequest& request) {
    const int depth = std::max(request.depthShown - 1, 0);
    int root = ask_level_count(console, LevelForm::PrintRoot);
    if (root < 0) return;
    root = std::min(root, depth);
    int levels = ask_level_count(console, LevelForm::Print);
    if (levels < 0) return;
    // At least one level, and always down to the current record.
    levels = std::max(std::max(levels, 1), root + 1);
    // Saving has to come before branch_items and load_record, which read from the store.
    if (request.saveRecord) request.saveRecord();
    const int cover = showMessage(console, COVER_QUESTION, MESSAGE_YES_NO);
    if (cover == 27) return;

    const RecordNumber printRoot = ancestor(store, request.current, root);
    const std::vector<MapItem> items = store.branch_items(OPEN_SLOT, printRoot);
    // With root 0 the current record is itself the print root and is printed unlabelled; otherwise
    // printing starts at the current record, numbered from the ancestor.
    const std::vector<PrintEntry> entries = plan_printout(items, levels, request.current, root > 0);

    showBanner(console, PRINTING_BANNER);
    // Returns false to stop. A waiting key other than Esc is used up and ignored, and only N ends
    // the printing.
    PrintoutWriter out(printer, characters, [&console] {
        if (!console.keyWaiting() || console.readKey().code != key::ESC) return true;
        if (showMessage(console, CONTINUE_PRINTING_QUESTION, MESSAGE_YES_NO) == 'N') return false;
        showMessage(console, PRINTING_GOES_ON, MESSAGE_SHOW);
        return true;
    });
    printer.begin();
    printer.putChar(' ');  // a printer that is not there is asked about before anything else
    printer.sendNow();
    if (cover == 'Y' && !printer.abandoned()) {
        showMessage(console, COVER_NOTICE, MESSAGE_SHOW);
        out.coverPage(request.documentName);
    }
    if (!printer.abandoned()) {
        showBanner(console, PRINTING_BANNER);
        print_branch(store, out, entries);
        out.endLine();
    }
    printer.end();
}

}  // namespace qn
