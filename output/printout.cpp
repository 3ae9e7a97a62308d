/*
 * Turns a cover page, record headers and record bodies into paged output on a Printer. pageLine_
 * holds the number, from 1, of the line about to be printed. Line ends therefore have to go
 * through endLine() and page breaks through newPage(), or the count drifts from the paper. A full
 * page is looked for after a line end inside a body and before and after a header; the cover page
 * ends its own page.
 */
#include "output/printout.h"

#include <string>

#include "text/record_text.h"

namespace qn {

namespace {

constexpr std::string_view COVER_TITLE = "                THIS IS A QUILLNEST PRINT OUT OF: ";
// The lines after the margin, in order; an empty string is an empty line without margin.
constexpr std::string_view COVER_LINES[] = {
    "                      HOW TO READ THIS DOCUMENT:",
    "",
    "    Notice that the record numbers are in ascending order.  The numbers are",
    "found sandwiched between two dashed lines before each record.",
    "",
    "    Each numbered record can  be related to a printed 'child link' which is",
    "found in the parent record.",
    "",
    "    For example, the parent record of record 2-5-7 is 2-5.  The 7th child'",
    "link in record 2-5 is the link connected to record 2-5-7.",
    "",
};
constexpr std::string_view COVER_CHILD = "    A 'CHILD LINK' is seen as a/an  '%'.";
constexpr std::string_view COVER_XREF =
    "    A 'CROSS REFERENCE LINK' or 'PROGRAM LINK' is seen as a/an '%'.";
// When the program character differs, one line for both would tell the reader a wrong character.
constexpr std::string_view COVER_XREF_ONLY = "    A 'CROSS REFERENCE LINK' is seen as a/an '%'.";
constexpr std::string_view COVER_PROGRAM = "    A 'PROGRAM LINK' is seen as a/an '%'.";

// The line has to contain a '%', since the result of find() is used as an index unchecked. A
// character from 128 up survives the cast, because putString() casts it back before converting it
// to UTF-8.
std::string withCharacter(std::string_view line, std::uint8_t c) {
    std::string s(line);
    s[s.find('%')] = static_cast<char>(c);
    return s;
}

}  // namespace

PrintoutWriter::PrintoutWriter(Printer& printer, const PrintCharacters& characters,
                               std::function<bool()> keepGoing)
    : printer_(printer), characters_(characters), keepGoing_(std::move(keepGoing)) {}

void PrintoutWriter::endLine() {
    printer_.endLine();
    ++pageLine_;
}

void PrintoutWriter::newPage() {
    printer_.formFeed();
    pageLine_ = 1;
}

void PrintoutWriter::newPageAtEnd() {
    if (pageLine_ >= PAGE_LINES) newPage();
}

// Begun at the top of a page, the cover ends 38 lines, or 39 when the program character differs,
// so it needs no page check.
void PrintoutWriter::coverPage(std::string_view documentName) {
    for (int i = 0; i < 15; ++i) endLine();
    std::string name(documentName);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    printer_.putString(COVER_TITLE);
    printer_.putString(name);
    endLine();
    for (int i = 0; i < 9; ++i) endLine();
    for (std::string_view line : COVER_LINES) {
        if (!line.empty()) margin();
        printer_.putString(line);
        endLine();
    }
    margin();
    printer_.putString(withCharacter(COVER_CHILD, characters_.child));
    endLine();
    margin();
    if (characters_.program == characters_.crossReference) {
        printer_.putString(withCharacter(COVER_XREF, characters_.crossReference));
    } else {
        printer_.putString(withCharacter(COVER_XREF_ONLY, characters_.crossReference));
        endLine();
        margin();
        printer_.putString(withCharacter(COVER_PROGRAM, characters_.program));
    }
    endLine();
    newPage();
}

void PrintoutWriter::header(std::span<const int> label) {
    const std::string dashes(75, '-');
    if (pageLine_ >= HEADER_PAGE_END) {
        endLine();
        newPage();
    }
    margin();
    printer_.putString(dashes);
    endLine();
    margin();
    // The column of the next character, margin not counted. With one-digit numbers, 37 of them and
    // their dashes bring it to 75, and the row breaks after that dash, so a number is never split.
    int width = 1;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const std::string number = std::to_string(label[i]);
        printer_.putString(number);
        width += static_cast<int>(number.size());
        if (i + 1 == label.size()) break;
        printer_.putChar('-');
        ++width;
        if (width >= LABEL_WIDTH) {
            endLine();
            margin();
            width = 1;
        }
    }
    endLine();
    margin();
    printer_.putString(dashes);
    endLine();
    newPageAtEnd();
}

void PrintoutWriter::body(std::string_view body) {
    margin();
    for (char ch : body) {
        if (stopped()) return;
        const auto b = static_cast<std::uint8_t>(ch);
        if (isLineEnd(b)) {
            endLine();
            newPageAtEnd();
            // Comes after the page check, so that the blanks stand on the new page and not in
            // front of the form feed.
            margin();
        } else if (b == CHILD_GLYPH) {
            printer_.putChar(characters_.child);
        } else if (b == XREF_GLYPH) {
            printer_.putChar(characters_.crossReference);
        } else if (b == PROGRAM_GLYPH) {
            printer_.putChar(characters_.program);
        } else {
            printer_.putChar(b);
        }
        if (keepGoing_ && !keepGoing_()) {
            stopped_ = true;
            return;
        }
    }
    // No page check is needed here: a count of 60 is caught by the next header(), which breaks
    // from 56 on.
    endLine();
}

}  // namespace qn
