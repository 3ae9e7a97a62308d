// A store over an empty disk in memory, its open slot named "doc" and nothing created yet, for
// the tests that create and open documents. The file system between them counts calls and fails
// on demand.
#pragma once

#include <memory>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "store/record_store.h"

namespace qn::test {

struct UnopenedStore {
    UnopenedStore() { store.set_base_name(OPEN_SLOT, "doc"); }

    MemoryFileSystem disk;
    FaultFileSystem files{disk};
    RecordStore store{files};
    std::unique_ptr<RecordBuffer> buffer = std::make_unique<RecordBuffer>();
};

}  // namespace qn::test
