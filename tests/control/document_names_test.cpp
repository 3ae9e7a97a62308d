#include "control/document_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_dir.h"

namespace qn {
namespace {

void touch(const std::filesystem::path& p) {
    std::ofstream(p) << "x";
}

TEST(DocumentNames, ListsDataFilesSortedByByteWithFullNames) {
    ScratchDir dir;
    for (const char* f : {"beta.dat", "Alpha.dat", "alpha.dat", "a_very_long_document_name.dat",
                          "notes.txt", "x.idx", "two.parts.dat", ".dat", "data"})
        touch(dir.path() / f);
    std::filesystem::create_directory(dir.path() / "folder.dat");

    EXPECT_EQ(list_document_names(dir.prefix()),
              (std::vector<std::string>{"Alpha", "a_very_long_document_name", "alpha", "beta",
                                        "two.parts"}));
}

TEST(DocumentNames, EmptyPrefixMeansCurrentDirectoryAndMissingDirectoryListsNothing) {
    ScratchDir dir;
    touch(dir.path() / "here.dat");
    CurrentDirectory inside(dir.path());
    EXPECT_EQ(list_document_names(""), std::vector<std::string>{"here"});
    EXPECT_TRUE(list_document_names("no/such/dir/").empty());
}

TEST(DocumentNames, StopsAfterSeventyTwoDocuments) {
    ScratchDir dir;
    for (int i = 0; i < 80; ++i) touch(dir.path() / ("d" + std::to_string(100 + i) + ".dat"));
    auto names = list_document_names(dir.prefix());
    EXPECT_EQ(names.size(), 72u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(DocumentNames, TypedNameIsCutAtTwelveCharactersAndAtDotOrSpace) {
    struct Case {
        const char* typed;
        const char* name;
    } cases[] = {
        {"letters", "letters"},
        {"  padded", "padded"},
        {"report.txt", "report"},
        {"abcdefghijklmnop", "abcdefghijkl"},
        {"two words", "two"},
        {"abcdefghijkl.x", "abcdefghijkl"},
        {"abcdefghijklm.x", "abcdefghijkl"},
        {"", ""},
        {"   ", ""},
        {".hidden", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_document_name(c.typed), c.name) << c.typed;
}

TEST(DocumentNames, ValidNamesStayInsideTheListDirectory) {
    EXPECT_TRUE(valid_document_name("notes"));
    EXPECT_FALSE(valid_document_name(""));
    EXPECT_FALSE(valid_document_name("../up"));
    EXPECT_FALSE(valid_document_name("sub/name"));
}

}  // namespace
}  // namespace qn
