/*
 * Compares the link list of a record with the glyphs in its body and appends a glyph for each
 * entry that lacks one. missing_glyphs works by counting alone, with child links apart from
 * cross-reference and program links. check_links adds the result at the end of the text, stores
 * the record if it changed and reports how it went.
 */
#include "tree/check_links.h"

#include <algorithm>

#include "screen/message_line.h"
#include "store/record_store.h"
#include "store/store_operation.h"
#include "text/current_record.h"
#include "text/record_text.h"

namespace qn {

std::string missing_glyphs(std::string_view text) {
    const RecordTextParts parts = splitRecordText(text);
    const auto childGlyphs = std::count(parts.body.begin(), parts.body.end(), CHILD_GLYPH);
    const auto otherGlyphs = std::count_if(parts.body.begin(), parts.body.end(), [](char b) {
        return isCrossOrProgramGlyph(static_cast<std::uint8_t>(b));
    });
    const LinkList list = parseLinkList(parts.linkList);
    // Child entries count up to the first entry of the other class.
    const auto firstOther = std::find_if(
        list.begin(), list.end(), [](const LinkEntry& e) { return e.kind != LinkKind::Child; });
    // Three leading child entries and one child glyph in the body give two missing; surplus glyphs
    // give none.
    const auto childEntries = firstOther - list.begin();
    std::string missing(static_cast<std::size_t>(std::max<std::ptrdiff_t>(
                            0, childEntries - static_cast<std::ptrdiff_t>(childGlyphs))),
                        static_cast<char>(CHILD_GLYPH));
    std::ptrdiff_t others = 0;
    for (auto e = firstOther; e != list.end(); ++e) {
        if (e->kind == LinkKind::Child) continue;
        // The first entries are taken to own the glyphs present: with three entries and one glyph,
        // the second and third are missing.
        if (++others <= otherGlyphs) continue;
        missing.push_back(
            static_cast<char>(e->kind == LinkKind::Program ? PROGRAM_GLYPH : XREF_GLYPH));
    }
    return missing;
}

CommandOutcome check_links(CommandContext& ctx) {
    EditBuffer& buffer = ctx.buffer;
    const std::string missing = missing_glyphs(buffer.text());
    buffer.mark(Mark::SavedCursor);
    // Goes to the end of the text, so the new glyphs follow everything already there.
    while (buffer.moveRight()) {
    }
    std::size_t added = 0;
    for (char glyph : missing) {
        // Each glyph needs two bytes, its line end and itself. Stopping here leaves added below
        // missing.size(), which selects the message at the end.
        if (buffer.textLength() + 2 > RECORD_TEXT_CAPACITY) break;
        buffer.insert(HARD_BREAK);
        buffer.insert(static_cast<std::uint8_t>(glyph));
        ++added;
    }
    buffer.seek(Mark::SavedCursor);
    CommandOutcome outcome;
    if (added > 0) {
        auto op = ctx.store.begin_operation(OPEN_SLOT);
        storeRecord(buffer, ctx.store, OPEN_SLOT, ctx.record);
        op.commit();
        // The whole text has just been stored, earlier unsaved edits included.
        ctx.dirty = false;
        outcome.recordSaved = true;
    }
    ctx.cursor.row = 1;
    ctx.recordView.redrawFrom(1);
    showMessage(ctx.console,
                added == missing.size() ? ENOUGH_LINKS_MESSAGE : LINKS_DO_NOT_FIT_MESSAGE,
                MESSAGE_ENTER);
    return outcome;
}

}  // namespace qn
