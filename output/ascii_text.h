// The bytes of the ASCII exchange of one record's text with a plain text file, as pure
// transforms: the export of a body, where an append writes, the cleaning of imported bytes and
// the breaking of imported lines to the editor's line width.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "state/print_characters.h"

namespace qn {

inline constexpr char CTRL_Z = 26;
// An append looks this far back from the end of the file for the Ctrl+Z that ends its text.
inline constexpr off_t APPEND_TAIL = 128;

// The body as a text file: line ends as CR LF, link glyphs as their print characters, other
// control bytes as blanks, then CR LF and Ctrl+Z. Every body byte is written, however many
// line ends the CR LF pairs add.
std::string export_bytes(std::string_view body, const PrintCharacters& characters);

// Where an append starts: at the first Ctrl+Z of `tail` (the file's last bytes, at most
// APPEND_TAIL of them), else at the end of the file.
off_t append_offset(std::string_view tail, off_t fileSize);

// The file name in what the user typed: without leading blanks, up to the first blank.
std::string typed_file_name(std::string_view typed);

// Imported text ready to go into a record: LF line ends, SOFT_BREAKs where long lines were
// broken, no other control bytes.
struct ImportedText {
    std::string bytes;
    int lines = 0;  // line ends in `bytes`
};

// Cleans the file's bytes and breaks lines longer than 75 characters, taking characters while
// the result (forced breaks included) stays within `limit` bytes. A line of 76 characters or
// more breaks at its last blank within reach, which becomes a SOFT_BREAK; one with no blank
// there gets a SOFT_BREAK after its 75th character, as the editor's own word wrap does.
// Cleaning: LF kept; other bytes below 32 a blank; 32-127 kept; 141 (a soft carriage return)
// a blank, the byte after it dropped; 128-159 a blank; 160-254 less 128; 255 ends the file.
ImportedText import_bytes(std::string_view file, std::size_t limit);

}  // namespace qn
