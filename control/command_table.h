// The command table: one row per MenuCommandCode with the conditions the dispatcher applies
// before and after the command, and the command itself. Adding a command is one row here (in
// command_table.cpp) and one handler: a CommandOutcome function of the command seam
// (text/command_context.h) in text/, tree/ or output/, or, for the loop's own commands, a step of
// LoopRun.
//
// The dispatcher applies a row in this order, stopping where a condition fails:
//   writes        the document is read-only: READ_ONLY_MESSAGE, nothing done
//   navigation    the command runs after the follow-up (the navigation commands), not now
//   needsRoom     the text is over RECORD_TEXT_CAPACITY (mayGrow false): nothing done
//   depthLimited  the record is at MAX_TREE_DEPTH: DEPTH_LIMIT_MESSAGE, nothing done
//   marker        the cursor cell is drawn as the menu's marker
//   onGlyph       the cursor is not on a link glyph: nothing done
//   saveFirst     a changed record is saved ("WORKING") before the command
// then the handler, the command's outcome, the DirtyFlag rule, and the row's redraws (`after`,
// together with those the outcome asks for).
#pragma once

#include "menu/command_codes.h"
#include "text/command_context.h"

namespace qn {

class LoopRun;

enum class DirtyRule {
    Keep,  // the DirtyFlag is left as the command's outcome leaves it
    Set,   // the DirtyFlag is set after the command
};

// What is redrawn after the command, in this order.
inline constexpr unsigned AFTER_STATUS_LINES = 1;   // both status lines
inline constexpr unsigned AFTER_DOCUMENT_NAME = 2;  // the name after "File: "
inline constexpr unsigned AFTER_WINDOW = 4;         // the editor screen, as after a full view
inline constexpr unsigned AFTER_DEPTH = 8;          // depthShown read again, the Level field

using SeamCommand = CommandOutcome (*)(CommandContext&);
using LoopStep = void (LoopRun::*)(MenuCommandCode&);

struct CommandRow {
    MenuCommandCode code = CMD_NONE;
    bool writes = false;
    bool navigation = false;
    bool needsRoom = false;
    bool depthLimited = false;
    bool marker = false;
    bool onGlyph = false;
    bool saveFirst = false;
    DirtyRule dirty = DirtyRule::Keep;
    unsigned after = 0;
    // The handler: a command of the seam, or one of the loop's own steps (which may change the
    // code, as LOAD and CREATE do to leave the loop).
    SeamCommand command = nullptr;
    LoopStep step = nullptr;
};

// The row of `code`; nullptr for the codes that do nothing (Esc in the menu, the unused ones).
const CommandRow* find_command(MenuCommandCode code);

}  // namespace qn
