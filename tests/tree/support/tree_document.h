// Documents built in memory for the tree tests: records named by their bodies, whose child and
// cross-reference links the fixture writes as the editor would (entries in the link list, one
// glyph each in the body), and a picture of a branch read back through its child entries.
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

struct Links {
    std::string name;
    std::vector<RecordNumber> children;
    std::vector<RecordNumber> crossReferences;
};

// One document in a slot of a store, with the links of every record the fixture made.
class TreeDocument {
  public:
    // Creates the document `name` in `slot`; its root is named "root".
    TreeDocument(RecordStore& store, SlotId slot, std::string name);

    // A new last child of `parent`, named `name`.
    RecordNumber add(RecordNumber parent, const std::string& name);
    // A chain of `count` records below `parent`, named name1, name2, ...; the last one.
    RecordNumber chain(RecordNumber parent, const std::string& name, int count);
    void cross_reference(RecordNumber from, RecordNumber to);
    // The record's text as the fixture writes it: child entries, cross-reference entries, body
    // mark, the name, a child glyph per child and a cross-reference glyph per cross-reference.
    std::string text(RecordNumber number) const;
    void write(RecordNumber number);

    RecordStore& store;
    SlotId slot;
    std::string name;
    std::map<RecordNumber, Links> links;
};

// The branch below `root` as its child entries describe it: "a(b(c) d)", each record by the
// first word of its body; a child entry naming no record shows as "?N".
std::string branch_picture(RecordStore& store, SlotId slot, RecordNumber root);
// The body of a stored record (empty when it is missing).
std::string body_of(RecordStore& store, SlotId slot, RecordNumber number);
// The record whose body starts with `name` among the records of the slot's tree map.
RecordNumber record_named(RecordStore& store, SlotId slot, const std::string& name);

struct TreeFixture : ::testing::Test {
    MemoryFileSystem disk;
    FaultFileSystem files{disk};
    RecordStore store{files};
    TreeDocument doc{store, OPEN_SLOT, "doc"};

    void expect_sound(const std::string& document = "doc") {
        EXPECT_THAT(check_document(disk, document), ::testing::IsEmpty()) << document;
    }
};

}  // namespace qn::test
