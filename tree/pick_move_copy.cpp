/*
 * Remembers the link under the cursor and later moves or copies it to wherever the cursor stands.
 * The commands ask first, then check that the pick still finds its entry and that the record has
 * room, and choose between branch and reference by the sign of the picked ordinal. A move blanks
 * the link in its holder, renumbers what names other links there, puts the link in at the cursor
 * and saves. The store's operation is committed last, so an early return leaves it uncommitted.
 */
#include "tree/pick_move_copy.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "screen/level_prompt.h"
#include "screen/message_line.h"
#include "text/link_entries.h"
#include "text/record_text.h"
#include "tree/duplicate_branch.h"
#include "tree/duplication_screen.h"
#include "tree/link_edit.h"

namespace qn {

namespace {

RecordNumber current_record(const CommandContext& ctx) {
    return ctx.record.number;
}

// Any answer other than 'Y' counts as no.
bool asked_yes(CommandContext& ctx, std::string_view question) {
    return showMessage(ctx.console, question, MESSAGE_YES_NO) == 'Y';
}

CommandOutcome told(CommandContext& ctx, std::string_view message) {
    showMessage(ctx.console, message, MESSAGE_ENTER);
    return {.redraw = Redraw::StatusLines};
}

// Both paths and the pick follow a link put into or taken out of a record.
void follow_change(CommandContext& ctx, const LinkChange& change) {
    NavigationPath current = ctx.currentPath();
    NavigationPath other = ctx.otherPath();
    renumber_path(current, change);
    renumber_path(other, change);
    renumber_picked(ctx.picked, change);
}

// A stored record's text, or nothing when the record cannot be read.
std::optional<std::string> stored_text(RecordStore& store, RecordNumber number) {
    auto buffer = std::make_unique<RecordBuffer>();
    if (store.load_record(OPEN_SLOT, number, *buffer) != 0) return std::nullopt;
    return std::string(buffer->textView());
}

void store_text(RecordStore& store, RecordNumber number, const std::string& text,
                std::optional<RecordNumber> parent = std::nullopt) {
    auto buffer = std::make_unique<RecordBuffer>();
    // Loaded first so that the fields not set here go back as they were.
    store.load_record(OPEN_SLOT, number, *buffer);
    buffer->setText(text);
    // The parent stands both in the record and in its index entry, so the two are changed
    // together.
    if (parent) {
        buffer->parent = *parent;
        store.update_index_entry(OPEN_SLOT, {number, *parent, buffer->firstBlock});
    }
    store.save_record(OPEN_SLOT, *buffer);
}

// The glyph of `ordinal` in a stored text becomes a blank and its entry goes; the entry.
std::optional<LinkEntry> blank_link(std::string& text, int ordinal) {
    // Found before remove_link erases the glyph. The offset counts from the body's start, so it
    // still holds when the link list gets shorter; only bodyStart must be worked out again
    // afterwards.
    const std::optional<std::size_t> at = glyphOffset(splitRecordText(text).body, ordinal);
    std::optional<LinkEntry> entry = remove_link(text, ordinal);
    if (entry && at) {
        const std::size_t bodyStart = text.size() - splitRecordText(text).body.size();
        text.insert(bodyStart + *at, 1, ' ');
    }
    return entry;
}

// The same in the record being edited: the entry leaves the link list, the glyph's cell turns
// blank; the window is painted again by the caller.
std::optional<LinkEntry> blank_link_here(CommandContext& ctx, int ordinal) {
    // The entry goes first, so the text read next already has the shorter link list and the
    // offsets taken from it fit the buffer. Overwriting the glyph instead of deleting it keeps the
    // body's length, and with it the place the cursor stands at.
    std::optional<LinkEntry> entry = remove_link_entry(ctx.buffer, ordinal);
    const std::string text = ctx.buffer.text();
    const RecordTextParts parts = splitRecordText(text);
    if (std::optional<std::size_t> at = glyphOffset(parts.body, ordinal)) {
        // replaceAt takes a distance from the cursor: a glyph at 40 with the cursor at 55 gives
        // -15.
        const int offset = static_cast<int>(text.size() - parts.body.size() + *at);
        ctx.buffer.replaceAt(offset - ctx.buffer.offset(), ' ');
    }
    return entry;
}

// The picked link's entry as it stands now: in the edited text when the current record holds
// it, else in the stored holder. Nothing when the holder cannot be read or no longer has it.
std::optional<LinkEntry> picked_entry(CommandContext& ctx) {
    const PickedLink& p = ctx.picked;
    // The current record may hold unsaved edits, so its buffer is read and not the stored copy.
    std::optional<std::string> text = p.holder == current_record(ctx)
                                          ? std::optional<std::string>(ctx.buffer.text())
                                          : stored_text(ctx.store, p.holder);
    if (!text) return std::nullopt;
    std::optional<LinkEntry> entry = entryOfOrdinal(*text, p.ordinal);
    // A child link must still lead where it led when picked.
    if (entry && entry->kind == LinkKind::Child && entry->target != p.target) return std::nullopt;
    return entry;
}

CommandOutcome move_branch(CommandContext& ctx, const LinkEntry& entry) {
    PickedLink& p = ctx.picked;
    const RecordNumber here = current_record(ctx);
    const RecordNumber target = p.target;  // the pick is cleared while its link is out
    showBanner(ctx.console, MOVING_BRANCH_BANNER);
    // The number of child links before the cursor: if the new glyph would be child 3, this is 2.
    // It is taken while the picked link is still in place, as is the text handed to the map, so a
    // picked link earlier in this record is counted in both.
    const int before = new_link_ordinal(ctx.buffer, LinkKind::Child) - 1;
    auto op = ctx.store.begin_operation(OPEN_SLOT);
    const std::string text = ctx.buffer.text();
    const int moved = ctx.store.move_branch_in_map(
        OPEN_SLOT, here, p.target, before,
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // Nothing has been blanked yet at these two returns, so the edited text and the pick are
    // unchanged.
    if (moved == 0) return told(ctx, TOO_MANY_LEVELS_MESSAGE);
    if (moved == 1) return told(ctx, INTO_ITSELF_MESSAGE);

    if (p.holder == here) {
        blank_link_here(ctx, p.ordinal);
        follow_change(ctx, {here, p.ordinal, true});
    } else {
        std::optional<std::string> holderText = stored_text(ctx.store, p.holder);
        if (!holderText) return {};  // the operation is rolled back
        // Copied out of the pick, which follow_change clears because it names the link taken out.
        // That call comes last here, since p.target is still needed for the stored records.
        const LinkChange change{p.holder, p.ordinal, true};
        blank_link(*holderText, p.ordinal);
        store_text(ctx.store, p.holder, *holderText);
        std::optional<std::string> targetText = stored_text(ctx.store, p.target);
        // The branch root's text is written back unchanged; only its parent becomes this record.
        // In the other case the parent is this record already.
        if (targetText) store_text(ctx.store, p.target, *targetText, here);
        follow_change(ctx, change);
    }
    // Counted after the old link is gone: moving child 1 to just behind child 3 of the same record
    // gives ordinal 3, as two child glyphs are left before it.
    const int ordinal = put_link_at_cursor(ctx, entry);
    // Sets the cleared pick to the link's new place, so the same link can be moved or copied
    // again.
    p = {here, target, static_cast<std::int16_t>(ordinal)};
    CommandOutcome outcome = save_after_link(ctx);
    op.commit();
    return outcome;
}

CommandOutcome move_reference(CommandContext& ctx, const LinkEntry& entry) {
    PickedLink& p = ctx.picked;
    const RecordNumber here = current_record(ctx);
    auto op = ctx.store.begin_operation(OPEN_SLOT);
    if (p.holder == here) {
        blank_link_here(ctx, p.ordinal);
        follow_change(ctx, {here, p.ordinal, true});
    } else {
        std::optional<std::string> holderText = stored_text(ctx.store, p.holder);
        if (!holderText) return {};
        const LinkChange change{p.holder, p.ordinal, true};
        blank_link(*holderText, p.ordinal);
        store_text(ctx.store, p.holder, *holderText);
        follow_change(ctx, change);
    }
    const int ordinal = put_link_at_cursor(ctx, entry);
    // A reference is found again by holder and ordinal alone; picked_entry compares targets just
    // for child links.
    p = {here, NO_RECORD, static_cast<std::int16_t>(ordinal)};
    CommandOutcome outcome = save_after_link(ctx);
    op.commit();
    return outcome;
}

CommandOutcome copy_branch(CommandContext& ctx) {
    int levels = ask_level_count(ctx.console, LevelForm::Copy);
    if (levels < 0) return {.redraw = Redraw::StatusLines};
    if (levels == 0) levels = 1;
    showWorking(ctx.console);
    // The duplication is given the store and not the edit buffer, so unsaved edits have to be
    // written before it starts.
    ctx.saveIfDirty();
    const RecordNumber here = current_record(ctx);
    const int ordinal = new_link_ordinal(ctx.buffer, LinkKind::Child);

    auto op = ctx.store.begin_operation(OPEN_SLOT);
    DuplicationScreen screen(ctx.console, DuplicationMode::Copy);
    screen.showBuildingTable();
    DuplicationRequest request;
    request.sourceRoot = ctx.picked.target;
    request.targetDepth = ctx.depthShown;
    request.levels = levels;
    request.childCharacter = ctx.printCharacters.child;
    // The function passed in makes the new branch root under this record. The wanted ordinal has
    // to be set before new_child_record; it was counted before the glyph goes in.
    const DuplicationOutcome out = duplicate_branch(ctx.store, request, screen.watch(), [&] {
        auto parent = std::make_unique<RecordBuffer>();
        if (ctx.store.load_record_head(here, *parent) != 0) return NO_RECORD;
        ctx.store.set_wanted_child_ordinal(ordinal);
        return ctx.store.new_child_record(OPEN_SLOT, *parent);
    });
    screen.showEnd(out.result);
    if (out.result == DuplicationResult::Missing) return told(ctx, NO_LINK_PICKED_MESSAGE);
    // No link is put in when nothing was copied. If some records were copied, the link is added
    // and the operation committed even when the copying ended early.
    if (out.copied == 0) return {.redraw = Redraw::StatusLines};
    put_link_at_cursor(ctx, {LinkKind::Child, out.target, {}});
    CommandOutcome outcome = save_after_link(ctx);
    op.commit();
    return outcome;
}

CommandOutcome copy_reference(CommandContext& ctx, const LinkEntry& entry) {
    auto op = ctx.store.begin_operation(OPEN_SLOT);
    // The copy may stand before the picked link in the same record: the pick follows.
    put_link_at_cursor(ctx, entry);
    CommandOutcome outcome = save_after_link(ctx);
    op.commit();
    return outcome;
}

}  // namespace

int put_link_at_cursor(CommandContext& ctx, const LinkEntry& entry) {
    const int mode = ctx.cursor.mode;
    // Insert mode keeps the glyph from replacing the character at the cursor; the user's mode is
    // put back right after.
    ctx.cursor.mode = INSERT_MODE;
    ctx.engine.typeChar(ctx.cursor, glyph_of(entry.kind));
    ctx.cursor.mode = mode;
    // Typing leaves the cursor behind the glyph, and linkOrdinal needs it on the glyph.
    ctx.engine.left(ctx.cursor);
    const int ordinal = linkOrdinal(ctx.buffer);
    insert_link_entry(ctx.buffer, ordinal, entry);
    // Links of the same class from this ordinal on move up by one: with a new child 1, a pick of
    // child 2 in this record becomes 3.
    follow_change(ctx, {current_record(ctx), ordinal, false});
    return ordinal;
}

CommandOutcome save_after_link(CommandContext& ctx) {
    ctx.recordView.paintWindowAround(ctx.cursor.row);
    // Set by hand so that saveIfDirty writes the record.
    ctx.dirty = true;
    ctx.saveIfDirty();
    return {.recordSaved = true, .redraw = Redraw::StatusLines};
}

CommandOutcome pick_link(CommandContext& ctx) {
    const int ordinal = linkOrdinal(ctx.buffer);
    // Returns before the pick is assigned, so an earlier pick survives.
    if (ordinal == 0) return told(ctx, NOT_ON_LINK_MESSAGE);
    showWorking(ctx.console);
    RecordNumber target;
    if (ordinal > 0) {
        const std::optional<LinkEntry> entry = entryOfOrdinal(ctx.buffer.text(), ordinal);
        if (entry) target = RecordNumber(entry->target);
    }
    ctx.picked = {current_record(ctx), target, static_cast<std::int16_t>(ordinal)};
    return told(ctx, LINK_PICKED_MESSAGE);
}

CommandOutcome move_picked_link(CommandContext& ctx) {
    if (!asked_yes(ctx, MOVE_QUESTION)) return {.redraw = Redraw::StatusLines};
    if (!ctx.picked.picked()) return told(ctx, NOTHING_TO_MOVE_MESSAGE);
    const bool child = ctx.picked.ordinal > 0;
    if (child && ctx.picked.target == NO_RECORD) return {.redraw = Redraw::StatusLines};
    const std::optional<LinkEntry> entry = picked_entry(ctx);
    if (!entry) return told(ctx, NOTHING_TO_MOVE_MESSAGE);
    // Asked before anything is taken out, so a move within one record needs the free room too,
    // although the old entry's bytes are about to be released.
    if (!has_room_for_link(ctx.buffer)) return told(ctx, NO_ROOM_FOR_LINK_MESSAGE);
    return child ? move_branch(ctx, *entry) : move_reference(ctx, *entry);
}

CommandOutcome copy_picked_link(CommandContext& ctx) {
    if (!asked_yes(ctx, COPY_QUESTION)) return {.redraw = Redraw::StatusLines};
    const PickedLink& p = ctx.picked;
    if (!p.picked() || (p.ordinal > 0 && p.target == NO_RECORD))
        return told(ctx, NO_LINK_PICKED_MESSAGE);
    const std::optional<LinkEntry> entry = picked_entry(ctx);
    if (!entry) return told(ctx, NO_LINK_PICKED_MESSAGE);
    if (!has_room_for_link(ctx.buffer)) return told(ctx, NO_ROOM_FOR_LINK_MESSAGE);
    return p.ordinal > 0 ? copy_branch(ctx) : copy_reference(ctx, *entry);
}

}  // namespace qn
