#include "store/store_operation.h"

#include <utility>

#include "store/record_store.h"

namespace qn {

StoreOperation::StoreOperation(StoreOperation&& other) noexcept
    : store_(other.store_), id_(other.id_), done_(std::exchange(other.done_, true)) {}

StoreOperation::~StoreOperation() {
    if (!done_) store_->end_operation(id_, false);
}

void StoreOperation::commit() {
    if (done_) return;
    done_ = true;
    store_->end_operation(id_, true);
}

StoreOperation RecordStore::begin_operation(SlotId id) {
    ++operationDepth_[id];
    return StoreOperation(*this, id);
}

void RecordStore::end_operation(SlotId id, bool /*commit*/) {
    --operationDepth_[id];
}

}  // namespace qn
