// GET TEXT BLOCK and ADD TEXT BLOCK. The user stretches a selection from the cursor with the
// arrow keys and copies, moves or deletes it into the block buffer; the block buffer is later put
// in at the cursor, in this record or another. Link glyphs never enter the block buffer: each
// stands there as its print character, and a selection holding one is only ever copied, because
// moving it would leave a link list entry without its glyph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/print_characters.h"
#include "text/cursor_state.h"
#include "text/editing_engine.h"
#include "text/record_view.h"

namespace qn {

// The block buffer is the last block taken: plain characters and line ends, never a glyph; empty
// while none is held. It outlives records and documents.

inline constexpr std::string_view GET_BLOCK_NOTICE =
    " Use arrows to get block, then press [C]opy, [M]ove, [D]elete, or [Esc]ape.";
inline constexpr std::string_view BLOCK_WITH_LINKS_MESSAGE =
    " Block has been Copied can't Move or Delete block with links.  Press [Enter].";
inline constexpr std::string_view BLOCK_EMPTY_MESSAGE =
    " The block is empty!             Press [Enter]";
inline constexpr std::string_view RECORD_TOO_FULL_MESSAGE =
    " Warning: The record will not hold that much text!        Press [Enter]";

// Reads keys until C, M, D or Esc, showing the selection highlighted. C, M and D put the selection
// into the block buffer; M and D (the same) also take it out of the text unless it holds a link.
// Esc changes nothing. True when the text was changed.
bool getBlock(EditingEngine& engine, RecordView& view, CursorState& cursor,
              const PrintCharacters& characters, std::string& block);

// Puts the block in at the cursor after one separating space (after filling the gap when the
// cursor stands right of its line end), reflows the paragraph and leaves the cursor on that space.
// False, with a message, when nothing is held or the record would pass 15000 bytes.
bool addBlock(EditingEngine& engine, RecordView& view, CursorState& cursor,
              const std::string& block);

// The selection's bytes as the block buffer holds them (exposed for tests of the conversion): a
// glyph becomes its print character, an END_MARK a HARD_BREAK that ends the copy, and a block of
// several lines ends with a line end. `heldLink` tells whether a glyph was met.
std::string blockOf(std::string_view selection, const PrintCharacters& characters, bool& heldLink);

}  // namespace qn
