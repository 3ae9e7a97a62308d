// PRINT: a branch of the open document as one listing on the printer, with an optional cover
// page. The records are read from the document's files, so the current record is saved first.
#pragma once

#include <functional>
#include <string_view>

#include "state/print_characters.h"
#include "store/store_types.h"

namespace qn {

class Console;
class Printer;
class RecordStore;

inline constexpr std::string_view COVER_QUESTION =
    "      Do you want the cover page printed [Y]es or [N]o?";
inline constexpr std::string_view PRINTING_BANNER =
    "                    PRINTING!          Press [Esc] to halt print!";
inline constexpr std::string_view COVER_NOTICE =
    "    Now printing the Quillnest file print-out cover page.";
inline constexpr std::string_view CONTINUE_PRINTING_QUESTION =
    "Do you want to continue printing [Y]es or [N]o?";
inline constexpr std::string_view PRINTING_GOES_ON =
    "                    PRINTING!          Press [Esc] to halt print.  ";

struct PrintRequest {
    RecordNumber current;           // the current record, in OPEN_SLOT
    int depthShown = 1;             // its depth + 1
    std::string_view documentName;  // the last part of the document's path, no extension
    // Writes the current record back when it has unsaved changes (with the WORKING banner).
    std::function<void()> saveRecord;
};

// The whole dialogue (print root, levels, cover page) and the print; Esc halts it.
void print_tree(Console& console, RecordStore& store, Printer& printer,
                const PrintCharacters& characters, const PrintRequest& request);

}  // namespace qn
