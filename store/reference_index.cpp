/*
 * Answers which records name a given one by scanning a map from each record to its cross-reference
 * targets. records_referring_to rebuilds that map when the change counter differs from the one
 * stamped at the last build or applied save, and saved carries it across a single save without a
 * rebuild.
 */
#include "store/reference_index.h"

#include <algorithm>
#include <memory>

#include "store/record_store.h"
#include "store/stored_text.h"

namespace qn {

void ReferenceIndex::set(RecordNumber record, std::vector<RecordNumber> targets) {
    // An empty list removes the entry, so no stale targets stay behind.
    if (targets.empty())
        targetsOf_.erase(record.value);
    else
        targetsOf_[record.value] = std::move(targets);
}

void ReferenceIndex::saved(RecordNumber record, std::vector<RecordNumber> targets,
                           std::uint64_t changes) {
    // Built at 5, a save numbered 6 is applied; one numbered 7 means a change went unseen, so the
    // old stamp stays and forces a rebuild.
    if (!built_ || changes != builtAt_ + 1) return;
    set(record, std::move(targets));
    builtAt_ = changes;
}

std::vector<RecordNumber> ReferenceIndex::referrers(RecordNumber target) const {
    std::vector<RecordNumber> found;
    for (const auto& [record, targets] : targetsOf_)
        if (std::find(targets.begin(), targets.end(), target) != targets.end())
            found.push_back(RecordNumber(record));
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<RecordNumber> RecordStore::records_referring_to(SlotId id, RecordNumber target) {
    ReferenceIndex& index = references_[id];
    if (!index.current(changes_[id])) {
        index.startBuild();
        auto buffer = std::make_unique<RecordBuffer>();
        const int count = slots_[id].header.mapItemCount;
        for (MapPosition p(0); p.value < count; p = p + 1) {
            const RecordNumber number = read_map_item(id, p).number;
            if (number == NO_RECORD) break;
            if (load_record(id, number, *buffer) != 0) continue;
            index.set(number, stored_text::cross_reference_numbers(buffer->text));
        }
        index.finishBuild(changes_[id]);
    }
    return index.referrers(target);
}

}  // namespace qn
