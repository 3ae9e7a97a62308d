#include "control/later_commands.h"

#include "control/loop_run.h"
#include "output/ascii_exchange.h"
#include "output/print_character_chooser.h"

namespace qn {

// Each body becomes one call to its owner once that is built.

void move_picked_link_here(LoopRun&) {}
void pick_link(LoopRun&) {}
void copy_picked_link_here(LoopRun&) {}
void make_link(LoopRun&, int) {}
void delete_link_at_cursor(LoopRun&) {}
bool restore_record(LoopRun&) {
    return false;
}
void export_tree_prompt(LoopRun&) {}
void import_tree_prompt(LoopRun&) {}
void check_links(LoopRun&) {}

void undelete_line(LoopRun&) {}
void add_text_block(LoopRun&) {}
void delete_line(LoopRun&) {}
bool get_text_block(LoopRun& loop) {
    return loop.state().dirty;
}

void find_word(LoopRun&, int) {}

void print_tree(LoopRun&) {}
void import_record(LoopRun& loop) {
    EditorContext& c = loop.context();
    text_import(c.console(), c.files(), loop.tools().view, c.cursor(),
                [&c](Console&) { c.showDocumentName(); });
}
void export_ascii(LoopRun& loop) {
    EditorContext& c = loop.context();
    text_export(c.console(), c.files(), c.buffer(), c.printCharacters(),
                [&c](Console&) { c.showDocumentName(); });
}
void choose_print_characters(LoopRun& loop) {
    choose_print_characters(loop.context().console(), loop.context().printCharacters());
}
void show_map(LoopRun&) {}

}  // namespace qn
