// Editing the command of the program link under the cursor.
#include <string>

#include "text/editing_engine.h"
#include "text/link_entries.h"
#include "text/record_text.h"
#include "text/status_lines.h"

namespace qn {

void EditingEngine::programBox(CursorState& cursor) {
    if (buffer_.atEnd() || buffer_.byteAtCursor() != PROGRAM_GLYPH) return;
    const int ordinal = linkOrdinal(buffer_);
    buffer_.mark(Mark::SavedCursor);
    const LinkEntryPlace place = findLinkEntry(buffer_, ordinal);
    if (!place.found || !place.program) {
        buffer_.seek(Mark::SavedCursor);
        return;
    }
    const char glyph = static_cast<char>(PROGRAM_GLYPH);
    console_.paint(std::string_view(&glyph, 1), cursor.row, cursor.column + 2,
                   console_.pick(role::program_box::GLYPH_BACKGROUND),
                   console_.pick(role::program_box::GLYPH_TEXT), RowBase::Window);
    console_.paint(std::string(78, ' '), 2, 2, console_.pick(role::MESSAGE_BACKGROUND),
                   console_.pick(role::INPUT_TEXT), RowBase::Screen);
    std::string command = programCommandAt(buffer_);
    // A command that would not fit the buffer leaves the entry as it was.
    if (editCommand_(command) == 13) replaceProgramCommand(buffer_, command);
    buffer_.seek(Mark::SavedCursor);
    drawStatusLine2(console_, view_.state(), cursor);
    view_.paintCharacter(cursor.row, cursor.column, PROGRAM_GLYPH);
}

}  // namespace qn
