#include "control/demo_document.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "store/document_check.h"
#include "store/memory_file_system.h"
#include "store/store_types.h"

namespace qn {
namespace {

TEST(DemoDocument, IsSoundAndHoldsEveryKindOfLink) {
    MemoryFileSystem files;
    ASSERT_EQ(make_demo_document(files, "demo/guide"), 0);
    EXPECT_TRUE(check_document(files, "demo/guide").empty());

    const std::vector<std::string> records = dump_document(files, "demo/guide");
    ASSERT_EQ(records.size(), 4u);
    // The root holds two child entries and the program entry, then the body with the glyphs.
    const std::string& root = records[0];
    EXPECT_NE(root.find("\"number\":1"), std::string::npos);
    EXPECT_NE(root.find("2\\u0003\\u00043\\u0003\\u0004\\u0009echo Hello from a program link"),
              std::string::npos)
        << root;
    EXPECT_NE(root.find("\\u0001 Getting started"), std::string::npos);
    EXPECT_NE(root.find("\\u0010 A program link"), std::string::npos);
    // Record 2 has a grandchild and a cross-reference to record 3.
    EXPECT_NE(records[1].find("4\\u0003\\u00043\\u0006\\u0008"), std::string::npos) << records[1];
    EXPECT_NE(records[2].find("\"depth\":2"), std::string::npos) << records[2];
}

TEST(DemoDocument, LeavesAnExistingDocumentAlone) {
    MemoryFileSystem files;
    ASSERT_EQ(make_demo_document(files, "guide"), 0);
    const auto before = files.contents("guide.dat");
    EXPECT_EQ(make_demo_document(files, "guide"), EEXIST);
    EXPECT_EQ(files.contents("guide.dat"), before);
    EXPECT_EQ(files.open_descriptors(), 0);
}

}  // namespace
}  // namespace qn
