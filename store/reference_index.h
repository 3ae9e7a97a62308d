// Which records' cross-reference entries name which records, for one open document: the
// answer to "what leads here" without reading every record each time it is asked. Built on the
// first question after the document is opened; a save that is a store operation of its own
// updates its record's entry, and any other change of the files has it built again at the next
// question (a change counter tells which happened).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "store/store_types.h"

namespace qn {

class ReferenceIndex {
  public:
    bool current(std::uint64_t changes) const { return built_ && changes == builtAt_; }
    // The document was opened, closed or made anew: nothing is known.
    void forget() {
        built_ = false;
        targetsOf_.clear();
    }
    void startBuild() { targetsOf_.clear(); }
    void finishBuild(std::uint64_t changes) {
        built_ = true;
        builtAt_ = changes;
    }
    void set(RecordNumber record, std::vector<RecordNumber> targets);
    // A save of `record` that made the change counter `changes`: applied only when it is the
    // one change since the index was last current.
    void saved(RecordNumber record, std::vector<RecordNumber> targets, std::uint64_t changes);
    // In record-number order.
    std::vector<RecordNumber> referrers(RecordNumber target) const;

  private:
    bool built_ = false;
    std::uint64_t builtAt_ = 0;
    std::unordered_map<std::uint32_t, std::vector<RecordNumber>> targetsOf_;
};

}  // namespace qn
