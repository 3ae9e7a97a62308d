// The link list as the editor reaches it while the record is edited: from a glyph under the
// cursor to its entry, and the entry changes of the link commands. Positions in the link list are
// reached by moving the cursor there; a mark taken on the glyph first stays valid across every
// insert and delete in the list, because all of them happen to its left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/store_types.h"
#include "text/edit_buffer.h"

namespace qn {

// The signed ordinal of the glyph under the cursor, counting its class back to the BODY_MARK
// (the glyph itself included); 0 when the cursor is on no glyph.
int linkOrdinal(const EditBuffer& buffer);
// The ordinal a glyph of ordinal sign `sign` (+1 child, -1 other) gets at the cursor: one more
// than the body's glyphs of that sign before it, signed.
int ordinalAtCursor(const EditBuffer& buffer, int sign);

struct LinkEntryPlace {
    bool found = false;    // the list holds an entry for the ordinal
    bool program = false;  // the entry opens with PROGRAM_ENTRY_START
};

// Moves the cursor into the link list. For +n: onto the first digit of the n-th child entry, or,
// when there are fewer, where a new last child entry goes. For -n: onto the LINK_ENTRY_END of the
// n-th cross-reference or program entry, or onto the BODY_MARK when there are fewer.
LinkEntryPlace findLinkEntry(EditBuffer& buffer, int ordinal);

// With the cursor on an entry's LINK_ENTRY_END: onto the entry's first byte.
void toEntryStart(EditBuffer& buffer);
// With the cursor on a program entry's LINK_ENTRY_END: its command; the cursor does not move.
std::string programCommandAt(const EditBuffer& buffer);
// With the cursor on a program entry's LINK_ENTRY_END: replaces the command bytes; the cursor
// ends on the LINK_ENTRY_END again. False, and nothing changed, when the text would not fit.
bool replaceProgramCommand(EditBuffer& buffer, std::string_view command);

// New entries go before the cursor, which findLinkEntry (then toEntryStart for the cross-
// reference and program kinds) has put on the entry that now has the new link's ordinal. False,
// and nothing changed, when the text would not fit.
bool insertChildEntry(EditBuffer& buffer, RecordNumber record);
bool insertCrossReferenceEntry(EditBuffer& buffer, RecordNumber record);
bool insertProgramEntry(EditBuffer& buffer, std::string_view command = {});
// With the cursor on an entry's first byte: removes the entry up to and including its last byte.
void removeEntry(EditBuffer& buffer);

}  // namespace qn
