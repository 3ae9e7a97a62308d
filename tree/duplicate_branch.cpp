/*
 * Copies a branch into the open document by doing all reading and renumbering in memory before the
 * first write. Both public overloads lead into one routine, which builds the table, reads the
 * texts, renumbers them, checks length and room, and only then writes. Table, source texts and
 * renumbered texts share one index, so entry k is the same record in each; a stop shortens the
 * texts but not the table. The numbers assumed while renumbering must equal those counted out
 * while writing, or copied links would name the wrong records.
 */
#include "tree/duplicate_branch.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "text/record_text.h"

namespace qn {

namespace {

// A record of 32 blocks or more cannot exist; its tree-map item is damaged.
constexpr int DAMAGED_BLOCK_COUNT = 32;
constexpr int DEEPEST = MAX_TREE_DEPTH - 1;

}  // namespace

// The root is taken without the checks the other items go through; only the rest can be left out
// for depth, block count or exclusion.
BranchTable build_branch_table(RecordStore& store, SlotId slot, RecordNumber root, int targetDepth,
                               int levels, RecordNumber excluded) {
    const std::vector<MapItem> items = store.branch_items(slot, root);
    BranchTable table;
    if (items.empty()) return table;
    const int rootDepth = items.front().depth;
    table.push_back({root, targetDepth, items.front().blocks, levels <= 1});
    std::optional<int> skipBelow;  // depth of a record left out, whose branch goes with it
    for (std::size_t i = 1; i < items.size(); ++i) {
        const MapItem& item = items[i];
        // Items come in pre-order, so deeper items right after one left out are its descendants.
        // With a record left out at depth 4, items at 5 and 6 behind it go too, and the next one
        // at 4 clears the mark and is judged by itself.
        if (skipBelow && item.depth > *skipBelow) continue;
        skipBelow.reset();
        const int rel = item.depth - rootDepth;
        if (rel >= levels || rel + targetDepth > DEEPEST || item.blocks >= DAMAGED_BLOCK_COUNT ||
            item.number == excluded) {
            skipBelow = item.depth;
            continue;
        }
        // The root counts as level 0: with 3 levels, relative depths 0 to 2 are taken and those at
        // 2 are flagged as the last level.
        table.push_back({item.number, targetDepth + rel, item.blocks, rel == levels - 1});
    }
    return table;
}

// `count` may be below the table's size, as after a stop, but must not exceed it, since entries
// are read without a bounds check.
NumberMap::NumberMap(const BranchTable& table, int count, RecordNumber target,
                     RecordNumber firstCopy) {
    pairs_.reserve(count);
    for (int k = 0; k < count; ++k) {
        const RecordNumber copy = k == 0 ? target : RecordNumber(firstCopy.value + (k - 1));
        pairs_.emplace_back(table[k].source, copy);
    }
    std::sort(pairs_.begin(), pairs_.end());
}

RecordNumber NumberMap::find(RecordNumber source) const {
    // Pairs compare by source first, so pairing the key with NO_RECORD finds the source's own pair
    // as long as NO_RECORD sorts no higher than a copy's number.
    auto at = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair{source, NO_RECORD});
    if (at == pairs_.end() || at->first != source) return NO_RECORD;
    return at->second;
}

// Child entries and child glyphs are paired by order, so both must be dropped together. With child
// entries for 5, 9 and 12 where 9 is not copied, the second child glyph becomes the plain
// character and the third then pairs with the second entry kept.
std::string renumber_text(std::string_view text, const NumberMap& map, bool lastLevel,
                          std::uint8_t childCharacter) {
    const RecordTextParts parts = splitRecordText(text);
    LinkList kept;
    std::vector<bool> dropChild;  // per child entry, in order
    for (LinkEntry entry : parseLinkList(parts.linkList)) {
        if (entry.kind == LinkKind::Program) {
            kept.push_back(std::move(entry));
            continue;
        }
        const RecordNumber copy = map.find(entry.target);
        if (entry.kind == LinkKind::Child) {
            const bool drop = lastLevel || copy == NO_RECORD;
            dropChild.push_back(drop);
            if (drop) continue;
        }
        if (copy != NO_RECORD) entry.target = copy;
        kept.push_back(std::move(entry));
    }
    std::string body(parts.body);
    std::size_t ordinal = 0;
    for (char& c : body) {
        if (static_cast<std::uint8_t>(c) != CHILD_GLYPH) continue;
        // A child glyph beyond the last child entry has no flag to consult and stays, except on
        // the last level.
        const bool drop = lastLevel || (ordinal < dropChild.size() && dropChild[ordinal]);
        if (drop) c = static_cast<char>(childCharacter);
        ++ordinal;
    }
    return makeRecordText(kept, body);
}

namespace {

// The branch read and renumbered, not yet written.
struct ReadBranch {
    BranchTable table;
    std::vector<std::string> texts;  // the source texts of the records read
    bool stopped = false;
};

// The watch is asked before each load, so a refusal at the first record returns a filled table
// with no texts, which duplicate() tells apart from a missing root.
ReadBranch read_branch(RecordStore& store, const DuplicationRequest& request, int levels,
                       RecordNumber excluded, const DuplicationWatch& watch) {
    ReadBranch read;
    read.table = build_branch_table(store, request.sourceSlot, request.sourceRoot,
                                    request.targetDepth, levels, excluded);
    long total = 0;
    for (const BranchEntry& e : read.table) total += e.blocks;
    // Keeps the percentage from dividing by zero when the block counts add up to nothing.
    if (total == 0) total = 1;
    auto buffer = std::make_unique<RecordBuffer>();
    long done = 0;
    read.texts.reserve(read.table.size());
    for (const BranchEntry& entry : read.table) {
        // The percentage covers the records already read: block counts 2, 1 and 1 report 0, 50 and
        // 75.
        if (watch && !watch(static_cast<int>(100 * done / total))) {
            read.stopped = true;
            break;
        }
        done += entry.blocks;
        // A record the map names but the index lacks (damage) is copied empty.
        if (store.load_record(request.sourceSlot, entry.source, *buffer) != 0)
            buffer->setText(std::string(1, static_cast<char>(BODY_MARK)));
        // The one buffer serves every load, so the text is copied out before the next record
        // replaces it.
        read.texts.emplace_back(buffer->textView());
    }
    return read;
}

std::vector<std::string> renumber_all(const ReadBranch& read, RecordNumber target,
                                      RecordNumber firstCopy, std::uint8_t childCharacter) {
    const int count = static_cast<int>(read.texts.size());
    const NumberMap map(read.table, count, target, firstCopy);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (int k = 0; k < count; ++k) {
        // After a stop the map holds only what was read, so links to the rest are dropped.
        texts.push_back(renumber_text(read.texts[k], map, read.table[k].lastLevel, childCharacter));
    }
    return texts;
}

// Measured after renumbering, because rewritten link entries can change a text's length.
bool texts_fit(const std::vector<std::string>& texts) {
    return std::all_of(texts.begin(), texts.end(), [](const std::string& t) {
        return static_cast<int>(t.size()) <= MAX_STORED_TEXT;
    });
}

// The copies below the target, created in one go; the root's copy goes into the target. The
// caller's operation, if any, takes both in.
void write_copy(RecordStore& store, const ReadBranch& read, const std::vector<std::string>& texts,
                RecordNumber target) {
    auto op = store.begin_operation(OPEN_SLOT);
    auto buffer = std::make_unique<RecordBuffer>();
    store.load_record(OPEN_SLOT, target, *buffer);
    buffer->setText(texts.front());
    store.save_record(OPEN_SLOT, *buffer);

    const int rootDepth = read.table.front().depth;
    // Slot r holds the latest record that can be parent at relative depth r. With target 40 and
    // copies at relative depths 1, 2, 1, record 41 hangs under 40, 42 under 41 and 43 under 40
    // again.
    std::array<RecordNumber, MAX_TREE_DEPTH + 1> parents{};  // by depth below the target
    // Read here, after the target exists, so that counting on from it gives the numbers
    // renumber_all put into the links.
    RecordNumber next(store.slot(OPEN_SLOT).header.highest.value + 1);
    parents[1] = target;
    std::vector<NewRecord> records;
    records.reserve(texts.size());
    for (std::size_t k = 1; k < texts.size(); ++k) {
        const int rel = read.table[k].depth - rootDepth;
        records.push_back({parents[rel], read.table[k].depth, texts[k]});
        parents[rel + 1] = next;
        next = RecordNumber(next.value + 1);
    }
    const MapPosition at = store.find_map_position(OPEN_SLOT, target, MAP_SELF);
    store.append_records(OPEN_SLOT, at + 1, records);
    op.commit();
}

int blocks_of(const std::vector<std::string>& texts, std::size_t from) {
    int blocks = 0;
    for (std::size_t k = from; k < texts.size(); ++k)
        blocks += blocks_for_text(static_cast<int>(texts[k].size()));
    return blocks;
}

// Both forms: `makeTarget` is empty when `existing` is the target.
DuplicationOutcome duplicate(RecordStore& store, const DuplicationRequest& request,
                             const DuplicationWatch& watch, const TargetMaker& makeTarget,
                             RecordNumber existing) {
    DuplicationOutcome outcome;
    if (request.targetDepth > DEEPEST) {
        outcome.result = DuplicationResult::TooDeep;
        return outcome;
    }
    // Depths end at 19, so a target at depth 17 leaves at most 3 levels, and the last-level flag
    // falls on the deepest records copied.
    const int levels = std::clamp(request.levels, 1, MAX_TREE_DEPTH - request.targetDepth);
    // Within one document an existing target may lie inside the branch: it is not copied into
    // itself.
    const RecordNumber excluded = request.sourceSlot == OPEN_SLOT ? existing : NO_RECORD;
    const ReadBranch read = read_branch(store, request, levels, excluded, watch);
    if (read.table.empty()) return outcome;
    if (read.texts.empty()) {
        outcome.result = DuplicationResult::Stopped;
        return outcome;
    }

    // The copies take the numbers after the highest issued, the made target first.
    const std::uint32_t highest = store.slot(OPEN_SLOT).header.highest.value;
    // With 40 as the highest number, a made target is expected to be 41 with copies from 42; an
    // existing target 40 has copies from 41.
    RecordNumber target = makeTarget ? RecordNumber(highest + 1) : existing;
    const RecordNumber firstCopy(highest + (makeTarget ? 2 : 1));
    std::vector<std::string> texts = renumber_all(read, target, firstCopy, request.childCharacter);
    if (!texts_fit(texts)) {
        outcome.result = DuplicationResult::TooLong;
        return outcome;
    }
    const int newRecords = static_cast<int>(texts.size()) - (makeTarget ? 0 : 1);
    int blocks = blocks_of(texts, 1);
    if (makeTarget) {
        blocks += blocks_for_text(static_cast<int>(texts.front().size()));
    } else {
        auto buffer = std::make_unique<RecordBuffer>();
        int has = store.load_record(OPEN_SLOT, target, *buffer) == 0 ? buffer->blockCount() : 1;
        // An existing target is charged only for its growth: 3 blocks needed with 2 held adds 1,
        // and a shrinking text earns no credit.
        blocks += std::max(0, blocks_for_text(static_cast<int>(texts.front().size())) - has);
    }
    // Asked before the maker runs, so a refusal leaves no empty target behind. At least one block
    // is requested per new record.
    if (!store.has_room(OPEN_SLOT, newRecords, std::max(blocks, newRecords))) {
        outcome.result = DuplicationResult::NoRoom;
        return outcome;
    }

    if (makeTarget) {
        const RecordNumber made = makeTarget();
        if (made == NO_RECORD) {
            outcome.result = DuplicationResult::NoRoom;
            return outcome;
        }
        // Links inside the branch to its root already carry the foreseen number, so another number
        // means redoing the texts from the untouched sources.
        if (made != target) {  // numbered otherwise than foreseen: renumber again
            target = made;
            texts = renumber_all(read, target,
                                 RecordNumber(store.slot(OPEN_SLOT).header.highest.value + 1),
                                 request.childCharacter);
        }
    }
    write_copy(store, read, texts, target);
    outcome.result = read.stopped ? DuplicationResult::Stopped : DuplicationResult::Copied;
    outcome.copied = static_cast<int>(texts.size());
    outcome.target = target;
    return outcome;
}

}  // namespace

// The maker must be callable: an empty one would select the existing-target form with NO_RECORD as
// the target.
DuplicationOutcome duplicate_branch(RecordStore& store, const DuplicationRequest& request,
                                    const DuplicationWatch& watch, const TargetMaker& makeTarget) {
    return duplicate(store, request, watch, makeTarget, NO_RECORD);
}

// The empty maker selects the existing-target form, which also keeps the target out of the branch
// when source and target share a document.
DuplicationOutcome duplicate_branch(RecordStore& store, const DuplicationRequest& request,
                                    const DuplicationWatch& watch, RecordNumber target) {
    return duplicate(store, request, watch, TargetMaker{}, target);
}

}  // namespace qn
