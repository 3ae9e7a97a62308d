// The commands of the dispatch table whose owners are built separately: link commands, pick /
// move / copy, blocks and lines, find and replace, print-out, ASCII exchange, print characters,
// map and check links. The dispatcher has already applied each command's conditions (room to
// grow, depth limit, the cursor-cell marker) and sets the DirtyFlag as the table says; each
// function here only carries its command out, and until its owner is wired it does nothing.
#pragma once

namespace qn {

class LoopRun;

// Link kinds of make_link.
inline constexpr int MAKE_CHILD = 0;
inline constexpr int MAKE_CROSS_REFERENCE = 1;
inline constexpr int MAKE_PROGRAM = 2;

// Tree editing. The link commands save the record themselves and clear the DirtyFlag.
void move_picked_link_here(LoopRun& loop);
void pick_link(LoopRun& loop);
void copy_picked_link_here(LoopRun& loop);
void make_link(LoopRun& loop, int kind);
// The cursor is on a glyph; child links take their branch with them.
void delete_link_at_cursor(LoopRun& loop);
// True when the record was read again as last saved (the DirtyFlag is then cleared).
bool restore_record(LoopRun& loop);
void export_tree_prompt(LoopRun& loop);
void import_tree_prompt(LoopRun& loop);
void check_links(LoopRun& loop);

// Lines and blocks. get_text_block returns whether the record changed.
void undelete_line(LoopRun& loop);
void add_text_block(LoopRun& loop);
void delete_line(LoopRun& loop);
bool get_text_block(LoopRun& loop);

// Find (mode 0) and replace (mode 1) over the record or its branch.
void find_word(LoopRun& loop, int mode);

// Output and exchange.
void print_tree(LoopRun& loop);
void import_record(LoopRun& loop);
void export_ascii(LoopRun& loop);
void choose_print_characters(LoopRun& loop);
void show_map(LoopRun& loop);

}  // namespace qn
