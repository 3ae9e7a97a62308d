// Branch deletion: a record and its whole branch leave the document. The branch is the record's
// tree-map item and the run of items after it with greater depth; it is cut into runs of at most
// 20 items from the root onwards and the runs are deleted from the last one back to the root's,
// each run's records at once, then its items, then one compaction of the record index. Between
// runs the user may halt: what is left is the root and a leading part of its branch in
// pre-order, still a whole tree whose records lost the links of their deleted children, and
// whose root keeps its link in the parent, so the rest can be reached and deleted again.
#pragma once

#include <functional>
#include <vector>

#include "store/record_store.h"
#include "store/store_types.h"

namespace qn {

inline constexpr int DELETE_RUN_ITEMS = 20;

// What the deletion shows and asks while it runs.
class BranchDeleteProgress {
  public:
    virtual ~BranchDeleteProgress() = default;
    // Each record's number, just before it goes.
    virtual void showRecord(RecordNumber number) = 0;
    // Between runs: true when the user halts the deletion.
    virtual bool stopRequested() = 0;
};

// One deletion, run by run; the run table is built when it is made.
class BranchDeletion {
  public:
    // The caller has made sure `root` is in the record index (and not the document's root). The
    // record index is compacted, which the store does on the open document only.
    BranchDeletion(RecordStore& store, SlotId slot, RecordNumber root);

    int runsLeft() const { return static_cast<int>(runStarts_.size()); }
    // The next run is the one holding the root: after it the branch is gone.
    bool rootRunNext() const { return runsLeft() == 1; }
    // Deletes the last run not yet deleted, as one operation of the store, with `also` run
    // inside it; the document is sound after it. Its record count.
    int deleteRun(BranchDeleteProgress& progress, const std::function<void()>& also = nullptr);

  private:
    // A halted deletion leaves no entry behind that names a deleted record: the parents that
    // stay lose the links of their deleted children, glyphs included.
    void dropChildLinks(RecordNumber parent, const std::vector<RecordNumber>& gone);

    RecordStore& store_;
    SlotId slot_;
    MapPosition root_;
    MapPosition end_;                     // the first item after the part still to delete
    std::vector<MapPosition> runStarts_;  // runs still to delete, root's run first
};

struct BranchDeleteResult {
    int deleted = 0;
    bool halted = false;  // some of the branch, its root among it, is still there
};

// The whole deletion, halting when the progress asks to between runs. `unlinkRoot` runs in the
// same operation as the root's run: the caller takes the root's link out of its parent there, so
// no crash can leave the link without its record.
BranchDeleteResult delete_branch(RecordStore& store, SlotId slot, RecordNumber root,
                                 BranchDeleteProgress& progress,
                                 const std::function<void()>& unlinkRoot = nullptr);

}  // namespace qn
