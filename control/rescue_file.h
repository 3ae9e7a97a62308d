// The last way a record's text survives a failed save: a new plain-text file, written where it
// can be, whose path the user is told on the message line and on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/print_characters.h"

namespace qn {

class FileSystem;

// The record's body as a plain text: link glyphs as the print characters, hard line ends as
// line ends, soft ones as the space they stand for, any other control byte as a blank; the text
// ends with a line end. `text` is a whole record text (link list, BODY_MARK, body).
std::string rescue_text(std::string_view text, const PrintCharacters& print);

// Writes `contents` to a file that did not exist before, named after the document:
// NAME.rescue-N.txt, with the first N from 1 that names no file. Tried beside the document
// (`documentName` is its base path without extension), then in each of `otherFolders` in turn
// ("" is the current folder; a folder ends with '/'), until a file is written and synced whole.
// Returns its path, or "" when no place took it; a partly written file is removed.
std::string write_rescue_file(FileSystem& files, std::string_view documentName,
                              std::string_view contents,
                              const std::vector<std::string>& otherFolders);

}  // namespace qn
