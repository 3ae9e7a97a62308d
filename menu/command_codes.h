// MenuCommandCode: one small integer per editor command. The ring menu, the Alt shortcuts and the
// function keys all produce these numbers, so the command loop needs only one dispatcher.
#pragma once

namespace qn {

using MenuCommandCode = int;

// Full menu and command loop.
inline constexpr MenuCommandCode CMD_MOVE_LINK = 0;           // Alt+T, TREE
inline constexpr MenuCommandCode CMD_UNDELETE_LINE = 1;       // Alt+U, TEXT
inline constexpr MenuCommandCode CMD_PICK_LINK = 2;           // Alt+P, TREE
inline constexpr MenuCommandCode CMD_ADD_TEXT_BLOCK = 3;      // Alt+A, TEXT
inline constexpr MenuCommandCode CMD_SAVE = 4;                // Alt+S, FILE
inline constexpr MenuCommandCode CMD_DELETE_LINK = 5;         // Alt+D, TREE
inline constexpr MenuCommandCode CMD_ALT_H = 6;               // Alt+H inside the menu: no command
inline constexpr MenuCommandCode CMD_DELETE_LINE = 7;         // Alt+L, TEXT
inline constexpr MenuCommandCode CMD_ADD_XREF = 8;            // Alt+X, TREE
inline constexpr MenuCommandCode CMD_COPY_LINK = 9;           // Alt+C, TREE
inline constexpr MenuCommandCode CMD_GET_TEXT_BLOCK = 10;     // Alt+B, TEXT
inline constexpr MenuCommandCode CMD_MAKE_CHILD_LINK = 11;    // Alt+M, TREE
inline constexpr MenuCommandCode CMD_OTHER_PATH = 12;         // F1, NAVIGATE
inline constexpr MenuCommandCode CMD_EQUATE_PATHS = 13;       // F2, NAVIGATE
inline constexpr MenuCommandCode CMD_PRINT = 14;              // FILE
inline constexpr MenuCommandCode CMD_IMPORT_RECORD = 15;      // TEXT
inline constexpr MenuCommandCode CMD_EXPORT_ASCII = 17;       // TEXT
inline constexpr MenuCommandCode CMD_CREATE = 18;             // FILE
inline constexpr MenuCommandCode CMD_EXPORT_TREE = 19;        // FILE
inline constexpr MenuCommandCode CMD_IMPORT_TREE = 20;        // FILE
inline constexpr MenuCommandCode CMD_LOAD = 21;               // FILE
inline constexpr MenuCommandCode CMD_ADD_PROGRAM = 22;        // TREE
inline constexpr MenuCommandCode CMD_RESTORE_RECORD = 23;     // Alt+O, TEXT
inline constexpr MenuCommandCode CMD_PROGRAM_BOX = 24;        // Alt+I, TREE
inline constexpr MenuCommandCode CMD_GO_TO_PICKED = 26;       // Alt+V, TREE
inline constexpr MenuCommandCode CMD_HELP_OVERVIEW = 27;      // HELP QUILLNEST, section 5
inline constexpr MenuCommandCode CMD_HELP_TREE_EDITING = 28;  // section 1
inline constexpr MenuCommandCode CMD_HELP_TEXT_EDITING = 29;  // section 2
inline constexpr MenuCommandCode CMD_HELP_FILES = 30;         // section 3
inline constexpr MenuCommandCode CMD_HELP_NAVIGATION = 31;    // section 4
inline constexpr MenuCommandCode CMD_FIND_WORD = 32;          // SEARCH
inline constexpr MenuCommandCode CMD_REPLACE_WORD = 33;       // SEARCH
inline constexpr MenuCommandCode CMD_MAP = 34;                // MODE
inline constexpr MenuCommandCode CMD_PRINT_CHARACTER = 36;    // FILE
inline constexpr MenuCommandCode CMD_CHECK_LINKS = 37;        // FILE
inline constexpr MenuCommandCode CMD_FULL_HALF_SCREEN = 38;   // F4, MODE
inline constexpr MenuCommandCode CMD_COLOR_BW = 39;           // F8, MODE
inline constexpr MenuCommandCode CMD_STATUS_LINE = 40;        // F3, MODE
inline constexpr MenuCommandCode CMD_UP_LINK = 41;            // Shift+Up, NAVIGATE
inline constexpr MenuCommandCode CMD_DOWN_LINK = 42;          // Shift+Down, NAVIGATE
inline constexpr MenuCommandCode CMD_PREV_RECORD = 43;        // Shift+Left, NAVIGATE
inline constexpr MenuCommandCode CMD_NEXT_RECORD = 44;        // Shift+Right, NAVIGATE
inline constexpr MenuCommandCode CMD_CHANGE_DIRECTORY = 45;   // MODE
inline constexpr MenuCommandCode CMD_HELP_MODES_SEARCH = 46;  // section 6
inline constexpr MenuCommandCode CMD_SPELL_CORRECT = 47;      // F7, TEXT
// F5: SPELL CHECK from the cursor instead of the record's start; no menu item has it.
inline constexpr MenuCommandCode CMD_SPELL_CHECK_FROM_CURSOR = 98;
inline constexpr MenuCommandCode CMD_NONE = 80;           // an Alt key without a command
inline constexpr MenuCommandCode CMD_SPELL_CHECK = 99;    // F6, TEXT
inline constexpr MenuCommandCode CMD_LEAVE_EDITOR = 100;  // FILE EXIT
inline constexpr MenuCommandCode CMD_MENU_ESCAPE = -8;    // the menu was left with Esc

// Reduced menu (file list): the file list's own numbering.
inline constexpr MenuCommandCode LIST_CMD_EXIT = 1;
inline constexpr MenuCommandCode LIST_CMD_BACK_TO = 2;
inline constexpr MenuCommandCode LIST_CMD_DELETE = 3;
inline constexpr MenuCommandCode LIST_CMD_CREATE = 4;
inline constexpr MenuCommandCode LIST_CMD_CHANGE_DIRECTORY = 5;
inline constexpr MenuCommandCode LIST_CMD_COLOR_BW = 6;

// Help sections of the help file, as show_help numbers them.
inline constexpr int HELP_SECTION_TREE_EDITING = 1;
inline constexpr int HELP_SECTION_TEXT_EDITING = 2;
inline constexpr int HELP_SECTION_FILES = 3;
inline constexpr int HELP_SECTION_NAVIGATION = 4;
inline constexpr int HELP_SECTION_OVERVIEW = 5;
inline constexpr int HELP_SECTION_MODES_SEARCH = 6;

// The help section a HELP item's code opens, or 0 when the code is not a help code.
constexpr int help_section_for_code(MenuCommandCode code) {
    switch (code) {
        case CMD_HELP_OVERVIEW:
            return HELP_SECTION_OVERVIEW;
        case CMD_HELP_TREE_EDITING:
            return HELP_SECTION_TREE_EDITING;
        case CMD_HELP_TEXT_EDITING:
            return HELP_SECTION_TEXT_EDITING;
        case CMD_HELP_FILES:
            return HELP_SECTION_FILES;
        case CMD_HELP_NAVIGATION:
            return HELP_SECTION_NAVIGATION;
        case CMD_HELP_MODES_SEARCH:
            return HELP_SECTION_MODES_SEARCH;
        default:
            return 0;
    }
}

}  // namespace qn
