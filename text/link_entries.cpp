/*
 * Connects the link glyphs in the body with the entries in the link list before the BODY_MARK. A
 * glyph's signed ordinal is counted in the body, and findLinkEntry walks the list from its start
 * to the entry with the same count. The insert, replace and remove functions then work at the
 * cursor, so that search has to come first.
 */
#include "text/link_entries.h"

#include "text/record_text.h"

namespace qn {

namespace {

bool insertBytes(EditBuffer& buffer, std::string_view bytes) {
    // Checking the room for all bytes first means a refused insert leaves no partial entry behind.
    if (buffer.room() < static_cast<int>(bytes.size())) return false;
    for (char c : bytes) buffer.insert(static_cast<std::uint8_t>(c));
    return true;
}

}  // namespace

int linkOrdinal(const EditBuffer& buffer) {
    const int sign = ordinalSign(buffer.byteAtCursor());
    if (sign == 0 || buffer.atEnd()) return 0;
    return ordinalAtCursor(buffer, sign);
}

int ordinalAtCursor(const EditBuffer& buffer, int sign) {
    // Starts at 1 for the glyph at the cursor itself. With a child, a cross-reference and another
    // child glyph, the last one gets +2 and the middle one -1.
    int count = 1;
    for (int k = -1; k >= -buffer.leftLength(); --k) {
        const std::uint8_t b = buffer.byteAt(k);
        if (b == BODY_MARK) break;
        if (ordinalSign(b) == sign) ++count;
    }
    return sign * count;
}

LinkEntryPlace findLinkEntry(EditBuffer& buffer, int ordinal) {
    LinkEntryPlace place;
    if (ordinal == 0) return place;
    const int n = ordinal > 0 ? ordinal : -ordinal;
    while (buffer.moveLeft()) {
    }
    int seen = 0;
    if (ordinal > 0) {
        while (!buffer.atEnd()) {
            const std::uint8_t b = buffer.byteAtCursor();
            // Child entries stand before the others, so the first LINK_ENTRY_END already means
            // that no further child entry follows.
            if (b == BODY_MARK || b == LINK_ENTRY_END) break;
            if (b == KEY_END && ++seen == n) break;
            buffer.moveRight();
        }
        place.found = seen == n;
        // Back to the end of the entry before, then onto the first byte after it.
        if (!buffer.atStart()) buffer.moveLeft();
        buffer.moveLeftUntil({CHILD_ENTRY_END});
        // Without a child entry before this place the cursor is not on a CHILD_ENTRY_END, and must
        // not step right past the first byte.
        if (buffer.byteAtCursor() == CHILD_ENTRY_END) buffer.moveRight();
        return place;
    }
    while (!buffer.atEnd()) {
        const std::uint8_t b = buffer.byteAtCursor();
        if (b == BODY_MARK) break;
        if (b == LINK_ENTRY_END && ++seen == n) break;
        buffer.moveRight();
    }
    place.found = seen == n;
    if (place.found) {
        // Overwrites SecondSaved, so a caller that needs its own place kept across this call has
        // to use another mark.
        buffer.mark(Mark::SecondSaved);
        toEntryStart(buffer);
        place.program = buffer.byteAtCursor() == PROGRAM_ENTRY_START &&
                        buffer.cursor() != buffer.markOf(Mark::SecondSaved);
        buffer.seek(Mark::SecondSaved);
    }
    return place;
}

void toEntryStart(EditBuffer& buffer) {
    if (buffer.atStart()) return;
    // Steps off the entry's own LINK_ENTRY_END first, because that byte is also one the walk stops
    // at.
    buffer.moveLeft();
    buffer.moveLeftUntil({LINK_ENTRY_END, CHILD_ENTRY_END});
    const std::uint8_t b = buffer.byteAtCursor();
    if (b == LINK_ENTRY_END || b == CHILD_ENTRY_END) buffer.moveRight();
}

std::string programCommandAt(const EditBuffer& buffer) {
    int k = -1;
    while (k >= -buffer.leftLength() && buffer.byteAt(k) != PROGRAM_ENTRY_START &&
           buffer.byteAt(k) != LINK_ENTRY_END && buffer.byteAt(k) != CHILD_ENTRY_END)
        --k;
    std::string command;
    for (int i = k + 1; i < 0; ++i) command.push_back(static_cast<char>(buffer.byteAt(i)));
    return command;
}

bool replaceProgramCommand(EditBuffer& buffer, std::string_view command) {
    const int old = static_cast<int>(programCommandAt(buffer).size());
    // The old command's bytes count as room because they are deleted first: with room 2 and an old
    // command of 5, a new one of 7 fits and one of 8 is refused.
    if (buffer.room() + old < static_cast<int>(command.size())) return false;
    for (int i = 0; i < old; ++i) buffer.moveLeft();
    for (int i = 0; i < old; ++i) buffer.deleteAtCursor();
    return insertBytes(buffer, command);
}

bool insertChildEntry(EditBuffer& buffer, RecordNumber record) {
    return insertBytes(buffer, formatEntry({LinkKind::Child, record, {}}));
}

bool insertCrossReferenceEntry(EditBuffer& buffer, RecordNumber record) {
    return insertBytes(buffer, formatEntry({LinkKind::CrossReference, record, {}}));
}

bool insertProgramEntry(EditBuffer& buffer, std::string_view command) {
    return insertBytes(buffer, formatEntry({LinkKind::Program, NO_RECORD, std::string(command)}));
}

void removeEntry(EditBuffer& buffer) {
    // A child entry ends with CHILD_ENTRY_END, the others with LINK_ENTRY_END.
    while (!buffer.atEnd()) {
        // Read before the delete, since afterwards the cursor is on the next byte and the entry's
        // end could no longer be recognised.
        const std::uint8_t b = buffer.byteAtCursor();
        if (b == BODY_MARK) return;
        buffer.deleteAtCursor();
        if (b == CHILD_ENTRY_END || b == LINK_ENTRY_END) return;
    }
}

}  // namespace qn
