// The file list: the documents of the list directory in a grid of four columns of 18, chosen
// with the arrow keys and Enter, with the reduced ring menu for EXIT, BACK TO, CHANGE DIRECTORY,
// DELETE, CREATE, COLOR/B&W and HELP. Also the two dialogs the list relies on: creating a
// document and changing the list directory.
#pragma once

#include <string>
#include <string_view>

namespace qn {

struct EditorContext;

// Modes of show_file_list.
inline constexpr int LIST_AT_START = 0;
inline constexpr int LIST_FROM_EDITOR = 1;  // BACK TO is offered
inline constexpr int LIST_TO_IMPORT = 2;    // Esc returns at once, no menu

// Results of show_file_list (the help items return their own command codes, 27-31 and 46).
inline constexpr int LIST_EXIT = 1;
inline constexpr int LIST_BACK_TO = 2;
inline constexpr int LIST_DELETED = 3;
inline constexpr int LIST_CREATE = 4;
inline constexpr int LIST_CHANGED = 5;  // list directory or colours changed
inline constexpr int LIST_CHOSEN = 13;
inline constexpr int LIST_ESCAPED = 27;  // mode 2 only

// What the list and its dialogs tell the user.
inline constexpr std::string_view NO_FILES =
    "THERE ARE NO FILES ON THIS DIRECTORY PRESS [ESC] TO CONTINUE. ";
inline constexpr std::string_view MISSING_INDEX =
    "Missing a .idx file, one must be rebuilt using IDX_MEND.    Press [Enter]";
inline constexpr std::string_view DELETE_QUESTION =
    " Do you want to Delete the highlighted file [Y]es or [N]o?";
inline constexpr std::string_view CANNOT_READ = "This directory cannot be read: ";
inline constexpr std::string_view CANNOT_READ_KEYS = "PRESS [ESC] TO CONTINUE.";
inline constexpr std::string_view NOT_ALL_READ = "Not all of this directory could be read: ";
inline constexpr std::string_view COULD_NOT_DELETE = " Could not delete ";  // name: reason
inline constexpr std::string_view ALREADY_EXISTS = " File already exists!   Press [Enter].";
inline constexpr std::string_view OPEN_EXISTING =
    " File already exists, do you want it opened [Y]es or [N]o? ";
inline constexpr std::string_view COULD_NOT_OPEN = " Could not create file!          Press [Enter]";
inline constexpr std::string_view COULD_NOT_CREATE = " Could not create file!   Press [Enter].";

// Grid geometry.
inline constexpr int LIST_ROWS = 18;
inline constexpr int LIST_COLUMNS = 4;
inline constexpr int LIST_FIRST_ROW = 5;
inline constexpr int LIST_FIRST_COLUMN = 5;
inline constexpr int LIST_COLUMN_WIDTH = 20;

// Shows the list until a result is reached. On LIST_CHOSEN `chosenName` holds the document's
// base name (no directory, no extension), exactly as on disk.
int show_file_list(EditorContext& context, int mode, std::string& chosenName);

// Kinds of create_document_dialog.
inline constexpr int CREATE_USE_OPEN_NAME = 0;  // first attempt uses the name already in slot 0
inline constexpr int CREATE_ASK_NAME = 1;
inline constexpr int CREATE_FOR_EXPORT = 3;  // never offers to open an existing document

// Results of create_document_dialog.
inline constexpr int CREATE_NOTHING = 0;
inline constexpr int CREATE_OPENED = 1;    // a document is open in OPEN_SLOT
inline constexpr int CREATE_EXPORTED = 2;  // kind 3: a new document was created

// Asks for a name (" Enter new file name: ") until a document is open in OPEN_SLOT or the user
// presses Esc. The name goes into the list directory; `context.documentName` follows slot 0.
int create_document_dialog(EditorContext& context, int kind);

// Asks for a new list directory ("Type directory:"); Esc keeps the old one.
void change_list_directory(EditorContext& context);

}  // namespace qn
