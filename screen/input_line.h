// The input line: a one-line editor with sideways scrolling on the message line, for a word, a
// file name, a directory or the command of a program link.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "screen/console.h"

namespace qn {

// What the input line edits; the use fixes the box's first column, the prompt and the result.
enum class InputLineUse {
    ProgramCommand,   // column 3, no prompt
    FindWord,         // column 17
    ReplacementWord,  // column 21
    Directory,        // column 19
    FileName,         // column 19
    FileToImport,     // column 23
    NewFileName,      // column 24, paints its own prompt
};

inline constexpr int INPUT_LINE_CAPACITY = 128;
inline constexpr int INPUT_LINE_LAST_COLUMN = 79;
inline constexpr int SEARCH_WORD_CAPACITY = 80;
inline constexpr int DIRECTORY_CAPACITY = 77;

int inputLineColumn(InputLineUse use);
// The prompt that goes before the box as a kind 0 message (empty for the program command).
std::string_view inputLinePrompt(InputLineUse use);

// Writes the open document's name after the "File: " label of status line 1.
using ShowDocumentName = std::function<void(Console&)>;

// Runs the input line on `text` (the initial text) until Enter (returns 13) or Esc (returns 27).
// On Enter `text` is the result as the use shapes it: find and replacement words cut to 80
// characters, a directory cut to 77 with leading spaces removed and a "/" appended. On Esc `text`
// is left as it was. At the end "File: " and, through showDocumentName, the document's name are
// repainted on row 1 (not for NewFileName) and the cursor is hidden.
int editLine(Console& console, InputLineUse use, std::string& text,
             const ShowDocumentName& showDocumentName = nullptr);

// The directory rule on its own: the first 77 characters, leading spaces removed, "/" appended.
std::string directoryFromInput(std::string_view typed);

}  // namespace qn
