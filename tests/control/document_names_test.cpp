/*
 * Checks how document names are read from a directory and how text typed by a user becomes a
 * document name. Some listing cases run on real files in a temporary directory through
 * PosixFileSystem; others use an in-memory file system behind a FaultFileSystem, which makes a
 * chosen call fail with a chosen errno. The listing can report its error number through an
 * optional pointer, while the typed-name and validity checks work on strings alone.
 */
#include "control/document_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/fault_file_system.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace qn {
namespace {

void touch(const std::filesystem::path& p) {
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // listing runs.
    std::ofstream(p) << "x";
}

struct DocumentNames : ::testing::Test {
    PosixFileSystem files;
};

TEST_F(DocumentNames, ListsDataFilesSortedByByteWithFullNames) {
    test::TempDir dir;
    for (const char* f : {"beta.dat", "Alpha.dat", "alpha.dat", "a_very_long_document_name.dat",
                          "notes.txt", "x.idx", "two.parts.dat", ".dat", "data"})
        touch(dir.path() / f);
    // A directory with the right suffix must stay out of the list, as must ".dat", which has no
    // name before its suffix.
    std::filesystem::create_directory(dir.path() / "folder.dat");

    // Byte order puts '_' (0x5F) before 'l' (0x6C), so "a_very..." precedes "alpha". Just the
    // final ".dat" is removed, which leaves "two.parts".
    EXPECT_EQ(list_document_names(files, dir.prefix()),
              (std::vector<std::string>{"Alpha", "a_very_long_document_name", "alpha", "beta",
                                        "two.parts"}));
}

TEST_F(DocumentNames, EmptyPrefixMeansCurrentDirectoryAndMissingDirectoryListsNothing) {
    test::TempDir dir;
    touch(dir.path() / "here.dat");
    test::CurrentDirectory inside(dir.path());
    EXPECT_EQ(list_document_names(files, ""), std::vector<std::string>{"here"});
    EXPECT_TRUE(list_document_names(files, "no/such/dir/").empty());
}

TEST_F(DocumentNames, ListsEveryDocumentSortedHoweverMany) {
    test::TempDir dir;
    for (int i = 0; i < 200; ++i) touch(dir.path() / ("d" + std::to_string(1000 - i) + ".dat"));
    // Starting at -1 proves that a successful listing writes 0 instead of leaving the variable
    // alone.
    int error = -1;
    auto names = list_document_names(files, dir.prefix(), &error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(names.size(), 200u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The names run from d801 to d1000 and compare as bytes, not numbers: '1' sorts before '8', so
    // d1000 comes first.
    EXPECT_EQ(names.front(), "d1000");
    EXPECT_EQ(names.back(), "d999");
}

TEST(DocumentNamesInMemory, ADirectoryThatCannotBeReadListsNothing) {
    MemoryFileSystem memory;
    memory.put("docs/one.dat", {});
    memory.put("docs/two.dat", {});
    FaultFileSystem files(memory);
    EXPECT_EQ(list_document_names(files, "docs/"), (std::vector<std::string>{"one", "two"}));
    // The count starts here: the listing above has already succeeded, and the next one fails.
    files.fail(FileCall::LIST_DIRECTORY, 1, EACCES);
    int error = 0;
    EXPECT_TRUE(list_document_names(files, "docs/", &error).empty());
    EXPECT_EQ(error, EACCES);
}

TEST(DocumentNamesInMemory, ADataFileThatCannotBeLookedAtIsLeftOut) {
    MemoryFileSystem memory;
    memory.put("one.dat", {});
    memory.put("two.dat", {});
    memory.make_directory("sub.dat");
    FaultFileSystem files(memory);
    files.fail(FileCall::STAT, 1, EIO);  // one.dat: the memory listing is in byte order
    EXPECT_EQ(list_document_names(files, ""), std::vector<std::string>{"two"});
}

TEST_F(DocumentNames, TypedNameIsCutAtTwelveCharactersAndAtDotOrSpace) {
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
    // Leading spaces are skipped before the cut. "abcdefghijklm.x" has 13 letters before its dot,
    // so the length limit ends it first, at 'l'.
    for (const Case& c : cases) EXPECT_EQ(typed_document_name(c.typed), c.name) << c.typed;
}

TEST_F(DocumentNames, ValidNamesStayInsideTheListDirectory) {
    EXPECT_TRUE(valid_document_name("notes"));
    EXPECT_FALSE(valid_document_name(""));
    EXPECT_FALSE(valid_document_name("../up"));
    EXPECT_FALSE(valid_document_name("sub/name"));
}

}  // namespace
}  // namespace qn
