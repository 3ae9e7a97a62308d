// EXPORT ASCII and IMPORT RECORD: one record's text to and from a plain text file. File names
// are the user's own, opened as typed (relative to the current directory) and never through a
// shell; a new file is made with an exclusive create, which never follows a symbolic link.
// Files that are not regular files (directories, pipes, devices) are refused as files that
// cannot be opened, so that neither command can hang on a pipe or write to a terminal.
#pragma once

#include <string>

#include "screen/input_line.h"
#include "state/print_characters.h"
#include "text/cursor_state.h"
#include "text/record_view.h"

namespace qn {

class Console;
class EditBuffer;
class FileSystem;

// The messages of both commands, as they stand.
inline constexpr std::string_view EXPORT_ASCII_QUESTION =
    " Do you want to EXPORT to ascii file [Y]es or [N]o?";
inline constexpr std::string_view EXPORT_FILE_PROMPT = "Type file name:";
inline constexpr std::string_view FILE_EXISTS_QUESTION =
    " This file exists [ESC]ape, [A]ppend, or [O]verwrite?";
inline constexpr std::string_view APPEND_OPEN_FAILED = " Couldn't OPEN file.       Press [Enter]";
inline constexpr std::string_view APPEND_SEEK_FAILED = " Couldn't APPEND file.     Press [Enter].";
inline constexpr std::string_view EXPORT_OPEN_FAILED =
    " Couldn't OPEN file.             Press [Enter]";
inline constexpr std::string_view EXPORT_WRITE_FAILED =
    " Couldn't WRITE to file.         Press [Enter]";
inline constexpr std::string_view APPEND_DONE =
    " Exporting to ASCII file complete.            Press [Enter]";
inline constexpr std::string_view EXPORT_DONE =
    " Exporting to ASCII file complete.          Press [Enter].";

inline constexpr std::string_view IMPORT_ASCII_QUESTION =
    " Do you want to IMPORT text file to current record [Y]es or [N]o?";
inline constexpr std::string_view IMPORT_RECORD_FULL =
    " Can't IMPORT file record is full.         Press [Enter]";
inline constexpr std::string_view IMPORT_NO_FILE = " File DOES NOT EXIST.           Press [Enter]";
inline constexpr std::string_view IMPORT_OPEN_FAILED =
    " Couldn't OPEN file.            Press [Enter]";
inline constexpr std::string_view IMPORT_BEYOND_END =
    " Can't Start the import beyond files end!      Press [Enter]";
inline constexpr std::string_view IMPORT_DONE = " Text Importing complete.           Press [Enter]";
// A read that fails half-way must not look like a short file.
inline constexpr std::string_view IMPORT_READ_FAILED =
    " Couldn't READ file.            Press [Enter]";

// The completion message of an import from a UTF-8 file that held characters code page 437
// lacks: how many came in as '?'.
std::string import_done_with_stand_ins(std::size_t count);

// Writes the body of the buffer's text to a file the user names, creating, appending to or
// writing over it. The buffer and its cursor are not changed.
void text_export(Console& console, FileSystem& files, const EditBuffer& buffer,
                 const PrintCharacters& characters, const ShowDocumentName& showDocumentName);

// Reads a file the user names, from a start the user gives in thousands of bytes, into the
// record in front of the cursor's line, and redraws the window. True when text was inserted.
bool text_import(Console& console, FileSystem& files, RecordView& view, CursorState& cursor,
                 const ShowDocumentName& showDocumentName);

}  // namespace qn
