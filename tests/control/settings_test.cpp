/*
 * Checks how the small settings files are read, written and looked for: the colour setting, the
 * user file and the word lists. The first group works in a real temporary directory, where
 * permissions and symbolic links behave as the system has them; the second uses a memory file
 * system behind a wrapper that makes chosen calls fail. Throughout, a setting that can't be read
 * comes back as no value and a write that can't be done is dropped without an error. The last test
 * carries this through a whole editor run.
 */
#include "control/settings.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "control/startup.h"
#include "platform/fault_file_system.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "state/handoff_block.h"
#include "support/editor_fixture.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

struct SettingsFiles : ::testing::Test {
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/qn_settings_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        // Full owner rights come back first, because remove_all can't empty a directory it may not
        // write to.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    void put(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before the next call looks at it. An existing file is truncated.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // A missing file and an empty one both give "", which is why tests that care about the
    // difference also ask fs::exists.
    std::string get(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    PosixFileSystem files;
};

TEST_F(SettingsFiles, ColourSettingIsTheFirstByteOnly) {
    EXPECT_EQ(read_colour_setting(files, dir), std::nullopt) << "missing file";
    put("colr.qnf", "");
    EXPECT_EQ(read_colour_setting(files, dir), std::nullopt) << "an empty file counts as not read";
    put("colr.qnf", std::string("\x01rest", 5));
    EXPECT_EQ(read_colour_setting(files, dir), 1);
}

TEST_F(SettingsFiles, WritingKeepsLaterBytesAndCreatesOnlyWhenMissing) {
    write_colour_setting(files, 2, dir);
    EXPECT_EQ(get("colr.qnf"), std::string("\x02", 1));
    put("colr.qnf", std::string("\x01tail", 5));
    // 0x100 has the low byte 0, so only the \x01 in front of "tail" turns into \x00. The length 5
    // is spelled out because a string built from the literal alone would stop at that zero byte.
    write_colour_setting(files, 0x100, dir);  // only the low byte is written
    EXPECT_EQ(get("colr.qnf"), std::string("\x00tail", 5));
}

TEST_F(SettingsFiles, ReadOnlyColourFileIsNeitherReadNorRewritten) {
    put("colr.qnf", std::string("\x01", 1));
    // Reading the setting needs a file that can be written as well: with read permission alone it
    // counts as not read. The test needs an ordinary user, as root passes over permission bits.
    fs::permissions(dir / "colr.qnf", fs::perms::owner_read);
    EXPECT_EQ(read_colour_setting(files, dir), std::nullopt);
    write_colour_setting(files, 2, dir);
    EXPECT_EQ(get("colr.qnf"), std::string("\x01", 1));
}

// A link planted in the folder must not redirect a write: the settings never follow one, and a
// link by their name counts as no file (a dangling one is not created through either).
TEST_F(SettingsFiles, SymbolicLinksAreNeverFollowedForWriting) {
    put("victim", "precious");
    for (const char* name : {"colr.qnf", "USERS.QNF"}) {
        fs::create_symlink(dir / "victim", dir / name);
        fs::create_symlink(dir / "nowhere", dir / (std::string(name) + ".dangling"));
    }
    // Reading refuses the link too: following it would have given the p of "precious" as the
    // colour mode.
    EXPECT_EQ(read_colour_setting(files, dir), std::nullopt);
    write_colour_setting(files, 2, dir);
    ensure_user_file(files, dir);
    EXPECT_EQ(get("victim"), "precious");
    // The links must still be links, so the writes neither went through them nor put a regular
    // file in their place.
    EXPECT_TRUE(fs::is_symlink(dir / "colr.qnf"));
    EXPECT_TRUE(fs::is_symlink(dir / "USERS.QNF"));

    // The dangling links, now by the settings' own names: nothing is made where they point.
    for (const char* name : {"colr.qnf", "USERS.QNF"}) {
        fs::remove(dir / name);
        // Rename moves the link itself, not its target, so the dangling link now carries the
        // setting's name.
        fs::rename(dir / (std::string(name) + ".dangling"), dir / name);
    }
    write_colour_setting(files, 2, dir);
    ensure_user_file(files, dir);
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(SettingsFiles, FailuresAreSilent) {
    fs::create_directory(dir / "colr.qnf");  // neither a readable file nor creatable
    EXPECT_EQ(read_colour_setting(files, dir), std::nullopt);
    write_colour_setting(files, 2, dir);
    EXPECT_TRUE(fs::is_directory(dir / "colr.qnf"));
    write_colour_setting(files, 1, dir / "no-such-directory");
    ensure_user_file(files, dir / "no-such-directory");
    EXPECT_FALSE(fs::exists(dir / "no-such-directory"));
}

TEST_F(SettingsFiles, UserFileIsCreatedEmptyAndNeverChanged) {
    ensure_user_file(files, dir);
    EXPECT_TRUE(fs::exists(dir / "USERS.QNF"));
    EXPECT_EQ(get("USERS.QNF"), "");
    put("USERS.QNF", "kept");
    ensure_user_file(files, dir);
    EXPECT_EQ(get("USERS.QNF"), "kept");
}

TEST_F(SettingsFiles, WordListsMustAllBePresent) {
    std::vector<std::string> names{"COMMON.QNF", "LIST6.QNF"};
    // Fourteen names in all: COMMON, LIST6, and a LIST and NDX pair for each number from 0 to 5.
    // There is no NDX6.
    for (int n = 0; n <= 5; ++n) {
        names.push_back("LIST" + std::to_string(n) + ".QNF");
        names.push_back("NDX" + std::to_string(n) + ".QNF");
    }
    EXPECT_EQ(check_word_lists(files, dir), 0);
    // Empty files are enough, as the check looks at presence and not at content.
    for (const auto& n : names) put(n, "");
    EXPECT_EQ(check_word_lists(files, dir), 1);

    fs::remove(dir / "LIST3.QNF");
    EXPECT_EQ(check_word_lists(files, dir), 0) << "LIST3 missing";
    fs::create_directory(dir / "LIST3.QNF");
    EXPECT_EQ(check_word_lists(files, dir), 0) << "a directory is not a word list";
    fs::remove(dir / "LIST3.QNF");
    put("list3.qnf", "");
    EXPECT_EQ(check_word_lists(files, dir), 0) << "names are matched as they stand";
    // LIST3 is put back so that COMMON is the only name missing in the last check.
    put("LIST3.QNF", "");
    fs::remove(dir / "COMMON.QNF");
    EXPECT_EQ(check_word_lists(files, dir), 0) << "COMMON missing";
}

MemoryFileSystem::Bytes bytes(std::string_view text) {
    return MemoryFileSystem::Bytes(text.begin(), text.end());
}

// A failing call anywhere leaves the setting as it was (or says nothing was read), silently and
// with every descriptor closed.
TEST(SettingsFaults, AFailedCallLeavesTheColourSettingAsItWas) {
    struct Case {
        const char* name;
        FileCall call;
        int error;
        std::optional<int> read;
        std::string_view after;  // the file after writing mode 2
    } cases[] = {
        {"Open", FileCall::OPEN, EACCES, std::nullopt, "\x01tail"},
        {"Status", FileCall::FSTAT, EIO, std::nullopt, "\x01tail"},
        {"Read", FileCall::PREAD, EIO, std::nullopt, "\x02tail"},
        {"Write", FileCall::PWRITE, ENOSPC, 1, "\x01tail"},
        {"Close", FileCall::CLOSE, EIO, 1, "\x02tail"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem memory;
        memory.put(COLOUR_SETTING_FILE, bytes("\x01tail"));
        FaultFileSystem files(memory);
        // The fault has to repeat: a single one would be spent on the read and leave the write
        // undisturbed.
        files.fail(c.call, 1, c.error, FaultFileSystem::Fault::ERROR, /*repeat=*/true);
        EXPECT_EQ(read_colour_setting(files), c.read) << c.name;
        write_colour_setting(files, 2);
        EXPECT_EQ(memory.contents(COLOUR_SETTING_FILE), bytes(c.after)) << c.name;
        EXPECT_EQ(memory.open_descriptors(), 0) << c.name;
    }
}

TEST(SettingsFaults, ANewColourFileOnAFullDiskStaysEmptyAndCountsAsNotRead) {
    MemoryFileSystem memory;
    FaultFileSystem files(memory);
    files.fail(FileCall::PWRITE, 1, ENOSPC, FaultFileSystem::Fault::DISK_FULL);
    write_colour_setting(files, 2);
    EXPECT_TRUE(memory.exists(COLOUR_SETTING_FILE));
    // Creating the file worked and only its byte did not fit. The empty file left behind reads as
    // no setting, the same as a missing one.
    EXPECT_TRUE(memory.contents(COLOUR_SETTING_FILE).empty());
    EXPECT_EQ(read_colour_setting(files), std::nullopt);

    files.fail(FileCall::OPEN, 2, ENOSPC);  // the create after the failed open of a missing file
    ensure_user_file(files);
    EXPECT_FALSE(memory.exists(USER_FILE));
    EXPECT_EQ(memory.open_descriptors(), 0);
}

TEST(SettingsFaults, AWordListWhoseStatusCannotBeReadIsMissing) {
    MemoryFileSystem memory;
    for (const char* name : {"COMMON.QNF", "LIST6.QNF"}) memory.put(name, {});
    for (int n = 0; n <= 5; ++n) {
        memory.put("LIST" + std::to_string(n) + ".QNF", {});
        memory.put("NDX" + std::to_string(n) + ".QNF", {});
    }
    FaultFileSystem files(memory);
    EXPECT_EQ(check_word_lists(files), 1);
    // The count starts when the fault is armed, so the fourteen status calls of the successful
    // check above don't matter.
    files.fail(FileCall::STAT, 14, EIO);  // COMMON.QNF, the last one looked at
    EXPECT_EQ(check_word_lists(files), 0);
}

// The whole run on a disk that takes no more writes: the colours the user chose are not kept,
// and the run ends as usual.
TEST(SettingsFaults, AColourSettingThatCannotBeWrittenEndsTheRunAsUsual) {
    EditorConsole ui;
    MemoryFileSystem memory;
    // The view needs its length of 1; taken from the literal alone it would be empty, and the file
    // would count as not read.
    memory.put(COLOUR_SETTING_FILE, bytes(std::string_view("\0", 1)));
    memory.put(USER_FILE, {});
    FaultFileSystem files(memory);
    EditorContext context{ui.console, ui.block, ui.printer, files};
    files.fail(FileCall::PWRITE, 1, ENOSPC, FaultFileSystem::Fault::ERROR, /*repeat=*/true);
    ui.keys.pushCode(key::F8);                                      // black and white
    ui.keys.pushCode(key::ESC).pushChar('X').pushCode(key::ENTER);  // EXIT, the welcome page
    run_editor(context, START_FRESH, "QN", StartEnvironment{"/", false});
    EXPECT_EQ(ui.keys.keysLeft(), 0u);
    EXPECT_EQ(context.colourMode(), MODE_BLACK_WHITE);
    EXPECT_EQ(ui.block.status(), QUIT_STATUS);
    // One attempt and no retry. The chosen mode stays in force in the context although the file
    // keeps its old byte.
    EXPECT_EQ(files.calls(FileCall::PWRITE), 1u) << "the setting was tried";
    EXPECT_EQ(memory.contents(COLOUR_SETTING_FILE), bytes(std::string_view("\0", 1)));
    EXPECT_EQ(memory.open_descriptors(), 0);
}

}  // namespace
}  // namespace qn
