// PRINT CHARACTER: the two rows where the user picks the three characters that stand for link
// glyphs in print-outs, exports and taken text blocks.
#pragma once

#include "state/print_characters.h"

namespace qn {

class Console;

// Runs the chooser on rows 1 and 2 until Enter (the new characters stay) or Esc (the old ones
// come back). Control characters are not taken: one that is a glyph's own byte would put a
// link glyph without its entry back into a record through a text block.
void choose_print_characters(Console& console, PrintCharacters& characters);

}  // namespace qn
