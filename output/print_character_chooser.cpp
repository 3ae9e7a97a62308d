/*
 * Draws a prompt and a sample sentence on two screen rows, then lets the user overtype three
 * characters in turn. SLOTS ties each glyph to its screen columns, and characterOf ties the same
 * slot number to a field of the caller's PrintCharacters. Typed characters go straight into that
 * struct, so a copy taken at the start is what Esc puts back.
 */
#include "output/print_character_chooser.h"

#include <array>
#include <string>

#include "screen/console.h"
#include "text/record_text.h"

namespace qn {

namespace {

constexpr std::string_view CHOOSER_HELP =
    "   Press any character to change links, [Enter] to select, [Esc] to escape.";
constexpr std::string_view CHOOSER_ROW = "Printout a   as x, a   as x, and a   as x";
constexpr int CHOOSER_ROW_COLUMN = 17;

struct Slot {
    std::uint8_t glyph;
    int glyphColumn;
    int characterColumn;
};
// Columns follow from CHOOSER_ROW starting at column 17: its first x is at offset 16, so column
// 33, and the glyph goes in the middle of the three blanks, offset 11, column 28. A change to the
// sentence or its start must change these too. The order must match characterOf.
constexpr std::array<Slot, 3> SLOTS{{
    {CHILD_GLYPH, 28, 33},
    {XREF_GLYPH, 38, 43},
    {PROGRAM_GLYPH, 52, 57},
}};

std::uint8_t& characterOf(PrintCharacters& characters, std::size_t slot) {
    return slot == 0   ? characters.child
           : slot == 1 ? characters.crossReference
                       : characters.program;
}

void drawCharacter(Console& console, std::size_t slot, std::uint8_t c) {
    console.paint(std::string(1, static_cast<char>(c)), 2, SLOTS[slot].characterColumn, 7,
                  console.pick(role::print_chooser::CHARACTER_TEXT), RowBase::Screen);
}

void drawChooser(Console& console, PrintCharacters& characters) {
    const std::string blanks(79, ' ');
    for (int row : {1, 2}) console.paint(blanks, row, 1, 7, 0, RowBase::Screen);
    console.paint(CHOOSER_HELP, 1, 1, 7, 0, RowBase::Screen);
    console.paint(CHOOSER_ROW, 2, CHOOSER_ROW_COLUMN, 7, 0, RowBase::Screen);
    for (std::size_t slot = 0; slot < SLOTS.size(); ++slot) {
        console.paint(std::string(1, static_cast<char>(SLOTS[slot].glyph)), 2,
                      SLOTS[slot].glyphColumn, 7, console.pick(role::print_chooser::GLYPH_TEXT),
                      RowBase::Screen);
        drawCharacter(console, slot, characterOf(characters, slot));
    }
}

}  // namespace

void choose_print_characters(Console& console, PrintCharacters& characters) {
    const PrintCharacters before = characters;
    console.showCursor(true);
    drawChooser(console, characters);
    std::size_t slot = 0;
    for (;;) {
        console.placeCursor(2, SLOTS[slot].characterColumn);
        const std::uint8_t c = console.readChar();
        if (c == '\r') break;
        if (c == 27) {
            characters = before;
            break;
        }
        // An extended key arrives as 0 and then its scan code, which must be read here or it would
        // be taken as a typed character.
        if (c == 0) {
            console.readKey();  // the scan code of an extended key
            continue;
        }
        if (c < 32) continue;
        characterOf(characters, slot) = c;
        drawCharacter(console, slot, c);
        slot = (slot + 1) % SLOTS.size();
    }
}

}  // namespace qn
