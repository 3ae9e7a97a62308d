// The bytes of the ASCII exchange of one record's text with a plain text file, as pure
// transforms: the export of a body, where an append writes, the cleaning of imported bytes and
// the breaking of imported lines to the editor's line width.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "state/print_characters.h"

namespace qn {

inline constexpr char CTRL_Z = 26;
// An append looks this far back from the end of the file for the Ctrl+Z that ends its text.
inline constexpr off_t APPEND_TAIL = 128;

// The body as a text file: line ends as CR LF, link glyphs as their print characters, other
// control bytes as blanks, bytes above 127 (the letters of code page 437 beyond ASCII) in UTF-8
// as a Linux text file holds them, then CR LF and Ctrl+Z. Every body byte is written, however
// many line ends the CR LF pairs add.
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
    int lines = 0;          // line ends in `bytes`
    std::size_t taken = 0;  // bytes of the input used
};

// What a file holds, as code page 437 bytes. A file that is valid UTF-8 (a character cut off
// where the part read starts after the file's start or stops before its end is left out) has each
// character replaced by its code page 437 byte, with '?' standing in where the code page has none
// (or only a glyph byte below 0x20); any other file keeps its bytes, for the cleaning table.
struct FileText {
    std::string bytes;
    bool utf8 = false;
    std::vector<std::size_t> standIns;  // where a '?' stands in, in order
};
FileText file_text(std::string_view raw, bool fromFileStart, bool toFileEnd);

// Cleans the file's bytes and breaks lines longer than 75 characters, taking characters while
// the result (forced breaks included) stays within `limit` bytes. A line of 76 characters or
// more breaks at its last blank within reach, which becomes a SOFT_BREAK; one with no blank
// there gets a SOFT_BREAK after its 75th character, as the editor's own word wrap does.
// Cleaning: LF kept; other bytes below 32 a blank; 32-127 kept; 141 (a soft carriage return)
// a blank, the byte after it dropped; 128-159 a blank; 160-254 less 128; 255 ends the file.
// Text that is code page 437 already (`cp437`, from a UTF-8 file) keeps its bytes above 127.
ImportedText import_bytes(std::string_view file, std::size_t limit, bool cp437 = false);

}  // namespace qn
