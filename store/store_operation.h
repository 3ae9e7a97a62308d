// One atomic change of a document's files. Every store call that changes files runs inside one;
// a caller that makes several calls one change (a branch deleted, moved or copied, a link made:
// new child + parent saved) opens an outer one:
//
//     auto op = store.begin_operation(OPEN_SLOT);
//     store.new_child_record(OPEN_SLOT, buffer);
//     ...
//     store.save_record(OPEN_SLOT, parent);
//     op.commit();
//
// Operations nest: the calls' own operations are absorbed by the outer one, and only the
// outermost commit writes. Until then the changes are held in memory (reads inside the operation
// see them); the commit journals the old bytes beside the document (NAME.jnl), syncs the
// journal, writes the files in place, syncs them and invalidates the journal. A crash at any
// byte leaves the document as before or as after the operation once the next open has played
// the journal back. An operation left without commit (an exception, an early return) is rolled
// back: the files are untouched and the slot's block map, header and page keys are as before.
// A failed write or sync during the commit rolls the document back too and throws
// StoreFatalError; the caller then knows that nothing of the operation was kept.
#pragma once

#include "store/store_types.h"

namespace qn {

class RecordStore;

class [[nodiscard]] StoreOperation {
  public:
    StoreOperation(StoreOperation&& other) noexcept;
    StoreOperation(const StoreOperation&) = delete;
    StoreOperation& operator=(const StoreOperation&) = delete;
    StoreOperation& operator=(StoreOperation&&) = delete;
    // Not committed: the whole operation (the outer one too, when nested) is rolled back.
    ~StoreOperation();

    // Outermost: makes the changes durable or throws StoreFatalError with the document as
    // before. Nested: hands the changes to the outer operation. Does nothing a second time.
    void commit();

  private:
    friend class RecordStore;
    StoreOperation(RecordStore& store, SlotId id) : store_(&store), id_(id) {}

    RecordStore* store_;
    SlotId id_;
    bool done_ = false;
};

}  // namespace qn
