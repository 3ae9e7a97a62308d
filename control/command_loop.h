// The command loop: runs while one document is open, turning each key into text editing or a
// MenuCommandCode, and carrying the codes out through one dispatcher.
#pragma once

#include <cstdint>

#include "menu/ring_menu.h"

namespace qn {

struct EditorContext;

// Start modes handed in by the document driver.
enum class LoopStartMode : int {
    LOOP_START_NEW = 0,      // the document was just opened (also 2)
    LOOP_START_NEW_ALT = 2,  // opened as new by CREATE
    LOOP_START_RESUME = 3,   // continue where the user was
};
using enum LoopStartMode;

enum class LoopResult : int {
    LOOP_LEAVE_PROGRAM = -1,
    LOOP_TO_FILE_LIST = 1,
    // CREATE from the editor's FILE menu: the loop is left as by LOAD, and the driver runs its
    // CREATE at once, as if it had been chosen in the file list.
    LOOP_CREATE = 4,
};
using enum LoopResult;

// The values the document driver keeps for the loop between its runs; read when the loop starts
// and written back when it ends.
struct LoopKeptValues {
    std::int16_t column = 1;  // CursorState column, 1..76
    std::int16_t row = 1;     // CursorState row inside the text window
    std::int16_t pastEnd = 0;
    std::int16_t mode = 1;  // 1 insert, -1 overwrite
    bool textBlockHeld = false;
    MenuMemory menuMemory;  // one remembered item per heading
};

// Runs the loop on the document open in OPEN_SLOT; returns LOOP_LEAVE_PROGRAM (EXIT, or a program
// link was followed), LOOP_TO_FILE_LIST (LOAD) or LOOP_CREATE.
LoopResult run_command_loop(EditorContext& context, LoopStartMode startMode, LoopKeptValues& kept);

}  // namespace qn
