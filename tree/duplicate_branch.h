// Branch duplication: a record and its descendants, down to a number of levels, copied into a
// target record of the open document, one new record per copied record below it. The engine of
// COPY LINK (within one document), EXPORT TREE (into a new document) and IMPORT TREE (another
// document grafted in).
//
// Everything is read and renumbered before anything is written: the branch table (the records
// to copy, in pre-order, with the depths their copies get), every source text, the number map
// (source number -> copy's number, the copies numbered on from the target in table order) and
// the renumbered texts. Only then is the room checked and the copy written in one go, so a copy
// the target cannot hold is refused whole, and a copy the user stops is cut where it stopped
// with no link left that names a record that was not copied.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/record_store.h"
#include "store/store_types.h"

namespace qn {

enum class DuplicationMode { Copy = 0, Export = 1, Import = 2 };

// One record to copy.
struct BranchEntry {
    RecordNumber source;
    int depth = 0;           // the copy's depth in the target document
    int blocks = 0;          // the source's block count, for the progress
    bool lastLevel = false;  // its children are not copied
};
using BranchTable = std::vector<BranchEntry>;

// The records of `root`'s branch in `slot` that a copy to `targetDepth` with `levels` levels
// takes: none deeper than `levels` - 1 below the root or than depth 19 in the target, none of
// 32 blocks or more (only damage gives such a count), and never `excluded` (the target, when it
// lies inside the branch). A record left out takes its branch with it. Empty when the root is
// not in the map.
BranchTable build_branch_table(RecordStore& store, SlotId slot, RecordNumber root, int targetDepth,
                               int levels, RecordNumber excluded);

// Source number -> copy's number, sorted by source number; lookups by binary search.
class NumberMap {
  public:
    // The first `count` entries of `table`: the root to `target`, the k-th entry after it to
    // `firstCopy` + k - 1.
    NumberMap(const BranchTable& table, int count, RecordNumber target, RecordNumber firstCopy);
    // The copy's number, or NO_RECORD when the record is not copied.
    RecordNumber find(RecordNumber source) const;

  private:
    std::vector<std::pair<RecordNumber, RecordNumber>> pairs_;
};

// A copied text's link list rewritten in one pass: child and cross-reference entries whose
// records are copied name the copies; cross-references to anything else keep their numbers;
// program entries stay. A child entry whose record is not copied (the last level, a stopped
// copy, the target itself) is removed and its glyph becomes `childCharacter`, so no copy links
// a record that was not copied; on the last level every child glyph becomes it.
std::string renumber_text(std::string_view text, const NumberMap& map, bool lastLevel,
                          std::uint8_t childCharacter);

// Told before each record is read; false stops the copy after the records read so far.
using DuplicationWatch = std::function<bool(int percent)>;

struct DuplicationRequest {
    DuplicationMode mode = DuplicationMode::Copy;
    SlotId sourceSlot = OPEN_SLOT;  // TRANSFER_SLOT for an export or import, open already
    RecordNumber sourceRoot;
    int targetDepth = 0;  // the depth of the target record (0 for an export's new root)
    int levels = 1;       // 1 to 20; lowered so that nothing lands below depth 19
    std::uint8_t childCharacter = 'o';
};

enum class DuplicationResult {
    Copied,   // the whole table
    Stopped,  // the user stopped it; the records read before are copied
    NoRoom,   // refused before anything was written: the document cannot hold the copy
    TooLong,  // refused likewise: a renumbered text would not fit in a record
    TooDeep,  // the target lies at depth 20 or more: nothing to copy
    Missing,  // the source root is not in its document
};

struct DuplicationOutcome {
    DuplicationResult result = DuplicationResult::Missing;
    int copied = 0;  // records written, the target included
    RecordNumber target;
};

// Makes the target in the open document (a new child, for a copy or an import) and returns its
// number, or NO_RECORD when it could not be made.
using TargetMaker = std::function<RecordNumber()>;

// The copy into a new record the maker creates once the copy is sure to fit; it comes out as
// the highest-numbered record. Nothing is made when the copy is refused or stopped before its
// first record.
DuplicationOutcome duplicate_branch(RecordStore& store, const DuplicationRequest& request,
                                    const DuplicationWatch& watch, const TargetMaker& makeTarget);
// The copy into an existing target without children that is the highest-numbered record (an
// export's new root).
DuplicationOutcome duplicate_branch(RecordStore& store, const DuplicationRequest& request,
                                    const DuplicationWatch& watch, RecordNumber target);

}  // namespace qn
