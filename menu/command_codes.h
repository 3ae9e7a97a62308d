// MenuCommandCode: one small integer per editor command. The ring menu, the Alt shortcuts and the
// function keys all produce these numbers, so the command loop needs only one dispatcher. The
// file list's reduced menu numbers its own commands (ListCommandCode): the two sets overlap
// (LIST_CMD_EXIT is 1 as CMD_UNDELETE_LINE is), so they are types of their own. The enumerators
// are brought into the namespace, so they are written without the type's name.
#pragma once

namespace qn {

enum class MenuCommandCode : int {
    // Full menu and command loop.
    CMD_MOVE_LINK = 0,           // Alt+T, TREE
    CMD_UNDELETE_LINE = 1,       // Alt+U, TEXT
    CMD_PICK_LINK = 2,           // Alt+P, TREE
    CMD_ADD_TEXT_BLOCK = 3,      // Alt+A, TEXT
    CMD_SAVE = 4,                // Alt+S, FILE
    CMD_DELETE_LINK = 5,         // Alt+D, TREE
    CMD_ALT_H = 6,               // Alt+H inside the menu: no command
    CMD_DELETE_LINE = 7,         // Alt+L, TEXT
    CMD_ADD_XREF = 8,            // Alt+X, TREE
    CMD_COPY_LINK = 9,           // Alt+C, TREE
    CMD_GET_TEXT_BLOCK = 10,     // Alt+B, TEXT
    CMD_MAKE_CHILD_LINK = 11,    // Alt+M, TREE
    CMD_OTHER_PATH = 12,         // F1, NAVIGATE
    CMD_EQUATE_PATHS = 13,       // F2, NAVIGATE
    CMD_PRINT = 14,              // FILE
    CMD_IMPORT_RECORD = 15,      // TEXT
    CMD_EXPORT_ASCII = 17,       // TEXT
    CMD_CREATE = 18,             // FILE
    CMD_EXPORT_TREE = 19,        // FILE
    CMD_IMPORT_TREE = 20,        // FILE
    CMD_LOAD = 21,               // FILE
    CMD_ADD_PROGRAM = 22,        // TREE
    CMD_RESTORE_RECORD = 23,     // Alt+O, TEXT
    CMD_PROGRAM_BOX = 24,        // Alt+I, TREE
    CMD_GO_TO_PICKED = 26,       // Alt+V, TREE
    CMD_HELP_OVERVIEW = 27,      // HELP QUILLNEST, section 5
    CMD_HELP_TREE_EDITING = 28,  // section 1
    CMD_HELP_TEXT_EDITING = 29,  // section 2
    CMD_HELP_FILES = 30,         // section 3
    CMD_HELP_NAVIGATION = 31,    // section 4
    CMD_FIND_WORD = 32,          // SEARCH
    CMD_REPLACE_WORD = 33,       // SEARCH
    CMD_MAP = 34,                // MODE
    CMD_PRINT_CHARACTER = 36,    // FILE
    CMD_CHECK_LINKS = 37,        // FILE
    CMD_FULL_HALF_SCREEN = 38,   // F4, MODE
    CMD_COLOR_BW = 39,           // F8, MODE
    CMD_STATUS_LINE = 40,        // F3, MODE
    CMD_UP_LINK = 41,            // Shift+Up, NAVIGATE
    CMD_DOWN_LINK = 42,          // Shift+Down, NAVIGATE
    CMD_PREV_RECORD = 43,        // Shift+Left, NAVIGATE
    CMD_NEXT_RECORD = 44,        // Shift+Right, NAVIGATE
    CMD_CHANGE_DIRECTORY = 45,   // MODE
    CMD_HELP_MODES_SEARCH = 46,  // section 6
    CMD_SPELL_CORRECT = 47,      // F7, TEXT
    // F5: SPELL CHECK from the cursor instead of the record's start; no menu item has it.
    CMD_SPELL_CHECK_FROM_CURSOR = 98,
    CMD_NONE = 80,           // an Alt key without a command
    CMD_SPELL_CHECK = 99,    // F6, TEXT
    CMD_LEAVE_EDITOR = 100,  // FILE EXIT
    CMD_MENU_ESCAPE = -8,    // the menu was left with Esc
};
using enum MenuCommandCode;

// Reduced menu (file list): the file list's own numbering; its HELP items give the full menu's
// help numbers, and Esc gives the same -8.
enum class ListCommandCode : int {
    LIST_CMD_EXIT = 1,
    LIST_CMD_BACK_TO = 2,
    LIST_CMD_DELETE = 3,
    LIST_CMD_CREATE = 4,
    LIST_CMD_CHANGE_DIRECTORY = 5,
    LIST_CMD_COLOR_BW = 6,
    LIST_CMD_HELP_OVERVIEW = 27,
    LIST_CMD_HELP_TREE_EDITING = 28,
    LIST_CMD_HELP_TEXT_EDITING = 29,
    LIST_CMD_HELP_FILES = 30,
    LIST_CMD_HELP_NAVIGATION = 31,
    LIST_CMD_HELP_MODES_SEARCH = 46,
    LIST_CMD_MENU_ESCAPE = -8,
};
using enum ListCommandCode;

// What a ring menu returns: a code of the full menu or of the file list's, as the menu's table
// holds it. Each caller reads it as its own kind.
struct MenuItemCode {
    int value = 0;
    constexpr MenuItemCode() = default;
    constexpr MenuItemCode(MenuCommandCode c) : value(static_cast<int>(c)) {}
    constexpr MenuItemCode(ListCommandCode c) : value(static_cast<int>(c)) {}
    constexpr MenuCommandCode full() const { return static_cast<MenuCommandCode>(value); }
    constexpr ListCommandCode list() const { return static_cast<ListCommandCode>(value); }
    friend constexpr bool operator==(MenuItemCode, MenuItemCode) = default;
};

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
constexpr int help_section_for_code(ListCommandCode code) {
    return help_section_for_code(static_cast<MenuCommandCode>(code));
}

}  // namespace qn
