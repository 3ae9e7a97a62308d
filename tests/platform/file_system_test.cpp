// The queries beside the descriptor calls (stat, fstat, directory listings) answer alike on disk
// and in memory, so that what the editor decides from them can be tested on either; the fault
// file system fails them on demand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace qn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One file system and the means to lay out files in it.
struct Tree {
    // The trees are deleted through a pointer to this base, so the destructor must be virtual.
    virtual ~Tree() = default;
    virtual FileSystem& files() = 0;
    // Turns a short name such as box/inside into one that this tree's file system takes; the empty
    // name gives the top directory.
    virtual std::string path(const std::string& name) = 0;
    virtual void file(const std::string& name, const std::string& bytes) = 0;
    virtual void directory(const std::string& name) = 0;
    virtual void read_only(const std::string& name) = 0;
};

struct DiskTree final : Tree {
    FileSystem& files() override { return posix; }
    std::string path(const std::string& name) override { return dir.path(name); }
    // The name must be unused, since the open is exclusive. Empty content passes too: a write of 0
    // bytes returns 0.
    void file(const std::string& name, const std::string& bytes) override {
        const int fd = posix.open(path(name), OpenMode::CREATE_EXCLUSIVE);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(posix.pwrite(fd, bytes.data(), bytes.size(), 0),
                  static_cast<ssize_t>(bytes.size()));
        posix.close(fd);
    }
    void directory(const std::string& name) override {
        ASSERT_EQ(mkdir(path(name).c_str(), 0777), 0);
    }
    void read_only(const std::string& name) override { chmod(path(name).c_str(), 0444); }
    test::TempDir dir;
    PosixFileSystem posix;
};

struct MemoryTree final : Tree {
    FileSystem& files() override { return memory; }
    // The prefix stands in for a directory, so that path("") gives work/, which can be listed like
    // the temporary directory on disk.
    std::string path(const std::string& name) override { return "work/" + name; }
    void file(const std::string& name, const std::string& bytes) override {
        memory.put(path(name), MemoryFileSystem::Bytes(bytes.begin(), bytes.end()));
    }
    void directory(const std::string& name) override { memory.make_directory(path(name)); }
    void read_only(const std::string& name) override { memory.set_writable(path(name), false); }
    MemoryFileSystem memory;
};

// A maker and not a finished tree, so that each test gets fresh files; the name becomes the end of
// the test's name.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<Tree>()> make;
};

class FileQueries : public ::testing::TestWithParam<Kind> {
  protected:
    // The order counts: fixed is written before it loses its write permission, and box must exist
    // on disk before a file goes into it.
    void SetUp() override {
        tree = GetParam().make();
        tree->file("notes", "four");
        tree->file("fixed", "");
        tree->read_only("fixed");
        tree->directory("box");
        tree->file("box/inside", "x");
    }
    FileSystem& files() { return tree->files(); }
    std::string path(const std::string& name) { return tree->path(name); }
    std::unique_ptr<Tree> tree;
};

// The size expected below, 4, is the length of the text "four" that SetUp wrote.
TEST_P(FileQueries, StatTellsTypeWritePermissionAndSize) {
    struct Case {
        const char* name;
        FileType type;
        bool writable;
    } cases[] = {{"notes", FileType::REGULAR, true},
                 {"fixed", FileType::REGULAR, false},
                 {"box", FileType::DIRECTORY, true}};
    for (const Case& c : cases) {
        FileStatus status;
        ASSERT_EQ(files().stat(path(c.name), status), 0) << c.name;
        EXPECT_EQ(status.type, c.type) << c.name;
        EXPECT_EQ(status.writable, c.writable) << c.name;
    }
    FileStatus status;
    ASSERT_EQ(files().stat(path("notes"), status), 0);
    EXPECT_EQ(status.size, 4);
    // Cleared first, so that ENOENT can only come from the call that follows.
    errno = 0;
    EXPECT_EQ(files().stat(path("missing"), status), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Device and inode together tell which file is meant, so the pair from the descriptor must equal
// the pair from the path. The second file guards against an implementation that gives the same
// pair for everything.
TEST_P(FileQueries, FstatNamesTheFileThatStatNames) {
    FileStatus byPath, other, byDescriptor;
    ASSERT_EQ(files().stat(path("notes"), byPath), 0);
    ASSERT_EQ(files().stat(path("fixed"), other), 0);
    const int fd = files().open(path("notes"), OpenMode::READ_ONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(files().fstat(fd, byDescriptor), 0);
    files().close(fd);
    EXPECT_EQ(byDescriptor.type, FileType::REGULAR);
    EXPECT_EQ(std::pair(byDescriptor.device, byDescriptor.inode),
              std::pair(byPath.device, byPath.inode));
    EXPECT_NE(std::pair(other.device, other.inode), std::pair(byPath.device, byPath.inode));
}

// ElementsAre wants exactly these names, so a dot entry, a duplicate or the nested file inside
// would fail the test. The names are sorted first because a listing promises no order.
TEST_P(FileQueries, ListingNamesEachEntryOnceWithoutDotEntries) {
    std::vector<std::string> names;
    ASSERT_EQ(files().list_directory(path(""), names), 0);
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("box", "fixed", "notes"));

    // Without this, names from the first listing could remain if a listing adds to the vector.
    names.clear();
    ASSERT_EQ(files().list_directory(path("box"), names), 0);
    EXPECT_THAT(names, ElementsAre("inside"));
}

// A missing name and an ordinary file fail with different errors, and in both cases the vector
// stays empty.
TEST_P(FileQueries, ListingWhatIsNoDirectoryFails) {
    struct Case {
        const char* name;
        int error;
    } cases[] = {{"missing", ENOENT}, {"notes", ENOTDIR}};
    for (const Case& c : cases) {
        std::vector<std::string> names;
        errno = 0;
        EXPECT_EQ(files().list_directory(path(c.name), names), -1) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
        EXPECT_THAT(names, IsEmpty()) << c.name;
    }
}

// The error depends on how the directory is opened: for writing it is EISDIR, while exclusive
// creation finds the name taken and gives EEXIST.
TEST_P(FileQueries, ADirectoryIsNeitherOpenedForWritingNorCreatedOver) {
    errno = 0;
    EXPECT_EQ(files().open(path("box"), OpenMode::READ_WRITE), -1);
    EXPECT_EQ(errno, EISDIR);
    errno = 0;
    EXPECT_EQ(files().open(path("box"), OpenMode::CREATE_EXCLUSIVE), -1);
    EXPECT_EQ(errno, EEXIST);
}

// Runs every FileQueries test once for each maker, with Disk or Memory at the end of its name.
INSTANTIATE_TEST_SUITE_P(
    OnDiskAndInMemory, FileQueries,
    ::testing::Values(Kind{"Disk", [] { return std::unique_ptr<Tree>(new DiskTree); }},
                      Kind{"Memory", [] { return std::unique_ptr<Tree>(new MemoryTree); }}),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// In each case the first call of the chosen query is made to fail with EIO, then the same query
// runs again and must succeed.
TEST(FaultQueries, ChosenQueryFailsAndAFailedListingHasNoNames) {
    MemoryFileSystem memory;
    // Putting the file is enough to make d a directory that can be listed.
    memory.put("d/a", {});
    FaultFileSystem files(memory);
    std::vector<std::string> listed;
    struct Case {
        FileCall call;
        std::function<int()> run;
    } cases[] = {
        {FileCall::STAT,
         [&] {
             FileStatus s;
             return files.stat("d/a", s);
         }},
        {FileCall::FSTAT,
         [&] {
             FileStatus s;
             const int fd = files.open("d/a", OpenMode::READ_ONLY);
             // Only fstat is set to fail here, so the open still gives a descriptor, and it is
             // closed whatever fstat returned.
             const int result = files.fstat(fd, s);
             files.close(fd);
             return result;
         }},
        {FileCall::LIST_DIRECTORY,
         [&] {
             // The second run of this case fills the vector, so it starts empty each time. It is
             // the last case; the earlier ones leave the vector untouched.
             listed.clear();
             return files.list_directory("d", listed);
         }},
    };
    for (const Case& c : cases) {
        // The counts start again for each case, so that the fault meets the first call and the
        // count after it is 1.
        files.reset_counts();
        files.fail(c.call, 1, EIO);
        errno = 0;
        EXPECT_EQ(c.run(), -1);
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(files.calls(c.call), 1u);
        EXPECT_THAT(listed, IsEmpty());
        EXPECT_EQ(c.run(), 0) << "the fault is spent";
    }
}

}  // namespace
}  // namespace qn
