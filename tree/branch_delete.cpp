/*
 * Deletes a branch as a series of store operations, working backwards through its stretch of the
 * tree map. The constructor fixes the run starts, and each deleteRun takes the last one and pulls
 * end_ back to it, so the positions of earlier runs stay valid. delete_branch drives the runs and
 * asks about halting in between.
 */
#include "tree/branch_delete.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "tree/link_edit.h"

namespace qn {

BranchDeletion::BranchDeletion(RecordStore& store, SlotId slot, RecordNumber root)
    : store_(store), slot_(slot) {
    root_ = store_.find_map_position(slot_, root, MAP_SELF);
    end_ = store_.find_map_position(slot_, root, MAP_BRANCH_END);
    // A root at position 100 with its branch end at 145 gives runs starting at 100, 120 and 140,
    // the last holding 5 items.
    for (MapPosition start = root_; start < end_; start = start + DELETE_RUN_ITEMS)
        runStarts_.push_back(start);
}

int BranchDeletion::deleteRun(BranchDeleteProgress& progress, const std::function<void()>& also) {
    if (runStarts_.empty()) return 0;
    auto op = store_.begin_operation(slot_);
    const MapPosition start = runStarts_.back();
    const bool rootRun = start == root_;
    const int count = end_ - start;
    std::vector<RecordNumber> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    // Records of the run whose parents stay, by parent. The root's parent is the caller's.
    std::map<RecordNumber, std::vector<RecordNumber>> orphaned;
    std::vector<MapItem> inRun;  // the run's ancestors of the item being read
    for (int i = 0; i < count; ++i) {
        const MapItem item = store_.read_map_item(slot_, start + i);
        numbers.push_back(item.number);
        progress.showRecord(item.number);
        while (!inRun.empty() && inRun.back().depth >= item.depth) inRun.pop_back();
        // An empty stack means the parent lies before this run. For depths 4, 5, 4, 3 all but the
        // second item are such records. The parent is looked up now because the index entry goes
        // with the record.
        if (inRun.empty() && !rootRun) {
            IndexEntry entry;
            if (store_.find_record(slot_, item.number, entry))
                orphaned[entry.parent].push_back(item.number);
        }
        inRun.push_back(item);
    }
    store_.delete_records(slot_, numbers);
    store_.remove_map_items(slot_, start, count);
    store_.compact_index(count);
    for (const auto& [parent, children] : orphaned) dropChildLinks(parent, children);
    // Runs before the commit, so the caller's change and this run's deletions belong to one
    // operation.
    if (also) also();
    op.commit();
    // The run is struck off only after the commit, so an exception before it leaves the run
    // listed.
    runStarts_.pop_back();
    end_ = start;
    return count;
}

void BranchDeletion::dropChildLinks(RecordNumber parent, const std::vector<RecordNumber>& gone) {
    auto buffer = std::make_unique<RecordBuffer>();
    if (store_.load_record(slot_, parent, *buffer) != 0) return;
    std::string text(buffer->textView());
    for (RecordNumber child : gone) remove_child_link(text, child);
    buffer->setText(text);
    store_.save_record(slot_, *buffer);
}

BranchDeleteResult delete_branch(RecordStore& store, SlotId slot, RecordNumber root,
                                 BranchDeleteProgress& progress,
                                 const std::function<void()>& unlinkRoot) {
    BranchDeletion deletion(store, slot, root);
    BranchDeleteResult result;
    while (deletion.runsLeft() > 0) {
        const bool last = deletion.rootRunNext();
        result.deleted += deletion.deleteRun(progress, last ? unlinkRoot : nullptr);
        // Asked only while runs remain, so a finished deletion is never reported as halted.
        if (deletion.runsLeft() > 0 && progress.stopRequested()) {
            result.halted = true;
            break;
        }
    }
    return result;
}

}  // namespace qn
