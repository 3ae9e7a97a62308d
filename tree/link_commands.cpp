#include "tree/link_commands.h"

#include <string>

#include "screen/console.h"
#include "screen/key_event.h"
#include "screen/message_line.h"
#include "store/record_store.h"
#include "store/store_operation.h"
#include "text/current_record.h"
#include "text/link_entries.h"
#include "tree/branch_delete.h"
#include "tree/link_edit.h"

namespace qn {

namespace {

// Room for a glyph, the space a wrap may need and the longest entry.
constexpr int LINK_ROOM = 16;

// The record number at row 2, column 42, over an 11-column field, as each record goes; Esc
// between runs asks whether to stop.
class ConsoleDeleteProgress final : public BranchDeleteProgress {
  public:
    explicit ConsoleDeleteProgress(Console& console) : console_(console) {
        showBanner(console_, DELETING_BANNER);
    }
    void showRecord(RecordNumber number) override {
        const int background = console_.pickBackground(role::MESSAGE_BACKGROUND);
        const int foreground = console_.pick(role::MESSAGE_TEXT);
        console_.paint(std::string(11, ' '), 2, 41, background, foreground, RowBase::Screen);
        console_.paint(std::to_string(number.value), 2, 42, background, foreground,
                       RowBase::Screen);
    }
    bool stopRequested() override {
        console_.flush();
        if (!console_.keyWaiting()) return false;
        if (console_.readKey().code != key::ESC) return false;
        if (showMessage(console_, STOP_QUESTION, MESSAGE_YES_NO) == 'Y') return true;
        showBanner(console_, DELETING_BANNER);
        return false;
    }

  private:
    Console& console_;
};

RecordNumber currentNumber(const CommandContext& ctx) {
    return ctx.record.number;
}

// The link put in or taken out, as the pick and every step of both paths see it.
void renumberLinks(CommandContext& ctx, const LinkChange& change) {
    renumber_picked(ctx.picked, change);
    NavigationPath current = ctx.currentPath();
    NavigationPath other = ctx.otherPath();
    renumber_path(current, change);
    renumber_path(other, change);
}

void saveNow(CommandContext& ctx) {
    storeRecord(ctx.buffer, ctx.store, OPEN_SLOT, ctx.record);
    ctx.dirty = false;
}

CommandOutcome saved() {
    CommandOutcome outcome;
    outcome.recordSaved = true;
    outcome.redraw = Redraw::StatusLines;
    return outcome;
}

// The glyph goes in as typed in insert mode, wrap included; the cursor ends on it. False when
// it did not go in.
bool typeGlyph(CommandContext& ctx, std::uint8_t glyph) {
    const int length = ctx.buffer.textLength();
    const int mode = ctx.cursor.mode;
    ctx.cursor.mode = INSERT_MODE;
    ctx.engine.typeChar(ctx.cursor, glyph);
    ctx.cursor.mode = mode;
    if (ctx.buffer.textLength() == length) return false;
    ctx.engine.left(ctx.cursor);
    return ctx.buffer.byteAtCursor() == glyph;
}

void deleteGlyph(CommandContext& ctx) {
    ctx.engine.key(ctx.cursor, KEY_VALUE_DELETE_GLYPH);
}

// A child link's record and its branch: only a record that is this record's child in the
// store, so that a damaged entry naming another record (the root, an ancestor) deletes nothing.
bool ownsBranch(CommandContext& ctx, const std::optional<LinkEntry>& entry) {
    if (!entry || entry->target == NO_RECORD) return false;
    const RecordNumber target = entry->target;
    if (target == ROOT_RECORD || target == currentNumber(ctx)) return false;
    IndexEntry found;
    return ctx.store.find_record(OPEN_SLOT, target, found) && !found.deleted() &&
           found.parent == currentNumber(ctx);
}

// The other path leaves the current record where it passed it: what lay beyond may be gone.
void cutBackOtherPath(CommandContext& ctx) {
    NavigationPath other = ctx.otherPath();
    const int top = other.level();
    for (int level = 0; level < top; ++level) {
        if (other.step(level).record != currentNumber(ctx)) continue;
        other.setLevel(level);
        other.clearAbove(level);
        ctx.block.setOtherOffset(ctx.block.currentOffset());
        ctx.block.setOtherColumn(ctx.block.currentColumn());
        return;
    }
}

// The link at the cursor (ordinal `ordinal`) out of the edited record: entry, glyph, the
// ordinals that named later links, and the record saved.
void unlinkAtCursor(CommandContext& ctx, int ordinal) {
    remove_link_entry(ctx.buffer, ordinal);
    renumberLinks(ctx, LinkChange{currentNumber(ctx), ordinal, true});
    if (ordinal > 0) cutBackOtherPath(ctx);
    deleteGlyph(ctx);
    saveNow(ctx);
}

// A pick whose holder or target went with the branch names nothing any more.
void forgetDeletedPick(CommandContext& ctx) {
    if (!ctx.picked.picked()) return;
    IndexEntry entry;
    const bool holder = ctx.store.find_record(OPEN_SLOT, ctx.picked.holder, entry);
    const bool target = ctx.picked.target == NO_RECORD ||
                        ctx.store.find_record(OPEN_SLOT, ctx.picked.target, entry);
    if (!holder || !target) ctx.picked = PickedLink{};
}

CommandOutcome deleteChildLink(CommandContext& ctx, int ordinal) {
    if (showMessage(ctx.console, DELETE_BRANCH_QUESTION, MESSAGE_YES_NO) != 'Y') return {};
    const std::optional<LinkEntry> entry = entryOfOrdinal(ctx.buffer.text(), ordinal);
    if (!ownsBranch(ctx, entry)) {
        // No entry, or its record is gone: the link alone goes.
        auto op = ctx.store.begin_operation(OPEN_SLOT);
        unlinkAtCursor(ctx, ordinal);
        op.commit();
        return saved();
    }
    showWorking(ctx.console);
    // Unsaved edits of this record go with the last run, in the same operation.
    ConsoleDeleteProgress progress(ctx.console);
    const BranchDeleteResult result =
        delete_branch(ctx.store, OPEN_SLOT, RecordNumber(entry->target), progress,
                      [&] { unlinkAtCursor(ctx, ordinal); });
    forgetDeletedPick(ctx);
    CommandOutcome outcome;
    outcome.redraw = Redraw::StatusLines;
    outcome.recordSaved = !result.halted;
    return outcome;
}

CommandOutcome deleteOtherLink(CommandContext& ctx, int ordinal) {
    const std::optional<LinkEntry> entry = entryOfOrdinal(ctx.buffer.text(), ordinal);
    const bool program =
        entry ? entry->kind == LinkKind::Program : ctx.buffer.byteAtCursor() == PROGRAM_GLYPH;
    const std::string_view question = program ? DELETE_PROGRAM_QUESTION : DELETE_XREF_QUESTION;
    if (showMessage(ctx.console, question, MESSAGE_YES_NO) != 'Y') return {};
    auto op = ctx.store.begin_operation(OPEN_SLOT);
    unlinkAtCursor(ctx, ordinal);
    op.commit();
    return saved();
}

}  // namespace

CommandOutcome make_link(CommandContext& ctx, LinkKind kind) {
    Console& console = ctx.console;
    RecordStore& store = ctx.store;
    showWorking(console);
    if (kind == LinkKind::Child) {
        if (ctx.depthShown >= MAX_TREE_DEPTH) {
            showMessage(console, LINK_DEPTH_LIMIT_MESSAGE, MESSAGE_ENTER);
            return {};
        }
        if (store.file_full()) {
            showMessage(console, FILE_FULL_MESSAGE, MESSAGE_ENTER);
            CommandOutcome outcome;
            outcome.redraw = Redraw::StatusLines;
            return outcome;
        }
    }
    if (ctx.buffer.room() < LINK_ROOM || !typeGlyph(ctx, glyph_of(kind))) return {};
    const int ordinal = linkOrdinal(ctx.buffer);
    auto op = store.begin_operation(OPEN_SLOT);
    LinkEntry entry{kind, NO_RECORD, {}};
    if (kind == LinkKind::Child) {
        store.set_wanted_child_ordinal(ordinal);
        {
            RecordBufferLoan loan(ctx.buffer, ctx.record);
            entry.target = store.new_child_record(OPEN_SLOT, ctx.record);
        }
        if (entry.target == NO_RECORD) {
            // The file is full: the glyph goes again and the loop tells of the full file.
            deleteGlyph(ctx);
            CommandOutcome outcome;
            outcome.recordChanged = true;
            return outcome;
        }
    } else if (kind == LinkKind::CrossReference) {
        // A new cross-reference leads to where the other path ends.
        entry.target = ctx.otherPath().topStep().record;
    }
    insert_link_entry(ctx.buffer, ordinal, entry);
    renumberLinks(ctx, LinkChange{currentNumber(ctx), ordinal, false});
    ctx.engine.right(ctx.cursor);
    saveNow(ctx);
    op.commit();
    return saved();
}

CommandOutcome delete_link_at_cursor(CommandContext& ctx) {
    const int ordinal = linkOrdinal(ctx.buffer);
    if (ordinal == 0) return {};
    return ordinal > 0 ? deleteChildLink(ctx, ordinal) : deleteOtherLink(ctx, ordinal);
}

CommandOutcome restore_record(CommandContext& ctx) {
    CommandOutcome outcome;
    outcome.redraw = Redraw::StatusLines;
    if (showMessage(ctx.console, RESTORE_QUESTION, MESSAGE_YES_NO) != 'Y') return outcome;
    NavigationPath current = ctx.currentPath();
    PathStep top = current.topStep();
    top.value = 0;
    current.setTopStep(top);
    ctx.dirty = false;
    ctx.enterRecord();
    outcome.recordSaved = true;
    return outcome;
}

}  // namespace qn
