// A fresh document in memory, a store on it through a fault-injecting, call-counting file
// system, and a model of which record holds which child entries so tests keep every document
// sound (the checker runs after each step that changes files).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "store/document_check.h"
#include "store/record_store.h"

namespace qn::test {

// Digits, KEY_END, CHILD_ENTRY_END per child, then the body mark and the body.
std::string record_text(const std::vector<RecordNumber>& children, const std::string& body);

class StoreFixture : public ::testing::Test {
  public:
    StoreFixture();

    // The document must pass every check.
    void expect_sound(const std::string& name = "doc");
    // Creates a child of `parent` whose link is the `ordinal`-th child link (0: after the
    // others) and writes the parent's new link list; returns the child's number.
    RecordNumber add_child(RecordNumber parent, int ordinal = 0);
    // A chain of `count` records, each the only child of the one before; returns them.
    std::vector<RecordNumber> add_chain(RecordNumber parent, int count);
    // Replaces the body of a record, keeping its link list.
    void set_body(RecordNumber number, const std::string& body);
    std::string text_of(RecordNumber number);
    // Deletes the record's branch the way branch deletion does: records, items, compaction.
    void delete_branch(RecordNumber number);
    std::vector<MapItem> map_items();
    // The tree map the model says the document has: (number, depth) in pre-order.
    std::vector<std::pair<RecordNumber, int>> expected_map();
    std::vector<std::pair<RecordNumber, int>> actual_map();
    // Moves `moved`'s branch under `newParent` after its first `before` children (counted with
    // the moved link still in place), as MOVE LINK does: the tree map, then the parent fields and
    // both link lists. The store's answer.
    int move_branch(RecordNumber moved, RecordNumber newParent, int before);
    RecordNumber parent_of(RecordNumber number);

    MemoryFileSystem disk;
    FaultFileSystem files{disk};
    RecordStore store{files};
    std::unique_ptr<RecordBuffer> buffer = std::make_unique<RecordBuffer>();
    std::map<RecordNumber, std::vector<RecordNumber>> children;
    std::map<RecordNumber, std::string> bodies;
};

}  // namespace qn::test
