#include "control/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "state/picked_link.h"
#include "store/record_store.h"
#include "support/editor_fixture.h"
#include "tests/support/file_bytes.h"
#include "text/record_text.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

using test::file_bytes;

TEST(StartMode, OnlyTheTwoModeBytesCount) {
    EXPECT_EQ(parse_start_mode("\x0E"), START_FRESH);
    EXPECT_EQ(parse_start_mode("\x0F"), START_RESUME);
    for (std::string_view bad : {"", "\x0E\x0E", "N", "14", "\x0D"})
        EXPECT_FALSE(parse_start_mode(bad)) << bad.size();
}

TEST(StartMode, DirectoryCommandIsTheWorkingDirectoryCutToItsField) {
    EXPECT_EQ(directory_command_text("/"), "/C CD/");
    EXPECT_EQ(directory_command_text("/home/ann/notes"), "/C CD/home/ann/notes");
    EXPECT_EQ(directory_command_text("/" + std::string(200, 'd')).size(), 82u);
    EXPECT_EQ(drive_command_text().size(), 5u);
}

// A document whose root record holds `text` (link list, body mark, body).
bool write_root_text(FileSystem& files, const std::string& baseName, const std::string& text) {
    RecordStore store(files);
    store.init_store();
    store.set_base_name(OPEN_SLOT, baseName);
    auto root = std::make_unique<RecordBuffer>();
    if (store.create_document(OPEN_SLOT, *root) != 0) return false;
    store.load_record(OPEN_SLOT, ROOT_RECORD, *root);
    root->setText(text);
    store.save_record(OPEN_SLOT, *root);
    store.close_document(OPEN_SLOT);
    return true;
}

class StartupTest : public ::testing::Test, public EditorFixture {
  protected:
    void run(std::uint8_t mode, std::optional<std::string_view> word = std::nullopt,
             bool noColor = false) {
        run_editor(context, mode, word, StartEnvironment{"/work/place", noColor});
    }
    // EXIT from the file list's menu, then any key on the closing welcome page.
    void exitFromList() { keys.pushCode(key::ESC).pushChar('X').pushCode(key::ENTER); }
};

TEST_F(StartupTest, AModeByteThatIsNeitherModeEndsAtOnceTouchingNothing) {
    block.setStatus(0);
    run(0x41, "QN");
    EXPECT_EQ(block.status(), QUIT_STATUS);
    EXPECT_EQ(keys.presentCount(), 0);
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(StartupTest, NoWordOrAnUnknownWordShowsTheWelcomePageOnly) {
    for (std::optional<std::string_view> word :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{"hello"}}) {
        block.setStatus(0);
        keys.pushCode(key::ENTER);
        run(START_FRESH, word);
        EXPECT_EQ(keys.keysLeft(), 0u);
        EXPECT_EQ(block.status(), QUIT_STATUS);
        EXPECT_TRUE(block.driveCommand().empty());
        EXPECT_TRUE(fs::is_empty(fs::current_path())) << "no setting file is written";
    }
}

TEST_F(StartupTest, APageWordShowsItsPagesWithoutTouchingAnyFile) {
    keys.pushCode(key::ESC).pushCode(key::ENTER);
    run(START_FRESH, "dEsC");
    EXPECT_EQ(block.status(), QUIT_STATUS);
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(StartupTest, TheStartWordInAnyCaseFillsTheBlockAndRunsTheFileList) {
    for (std::string_view word : {"QN", "qn", "Qn"}) {
        block = HandoffBlock{};
        block.setDocumentName("left/over");
        exitFromList();
        run(START_FRESH, word);
        EXPECT_EQ(keys.keysLeft(), 0u) << word;
        EXPECT_EQ(block.status(), QUIT_STATUS);
        EXPECT_EQ(block.driveCommand(), "/C C:");
        EXPECT_EQ(block.directoryCommand(), "/C CD/work/place");
        EXPECT_EQ(block.statusLineShown(), 1);
        EXPECT_EQ(block.screenMode(), 2);
        EXPECT_EQ(block.otherPathShown(), 0);
        EXPECT_EQ(block.documentName(), "");
        EXPECT_TRUE(fs::exists("USERS.QNF"));
        EXPECT_EQ(file_bytes("colr.qnf"), std::string(1, '\0'));
    }
}

TEST_F(StartupTest, AFreshStartTakesTheColourFileOrElseNoColor) {
    struct Case {
        const char* file;  // nullptr: no colour file
        bool noColor;
        int mode;
    } cases[] = {
        {nullptr, false, MODE_COLOUR},
        {nullptr, true, MODE_BLACK_WHITE},
        {"\x02", false, MODE_BLACK_WHITE},
        {"\x01rest", true, MODE_MONOCHROME},  // later bytes are kept
        {"\x00", true, MODE_COLOUR},
        {"\x07", false, MODE_COLOUR},  // not a ColourMode: as if there were no file
    };
    for (const Case& c : cases) {
        fs::remove("colr.qnf");
        std::string before;
        if (c.file) {
            before = std::string(c.file, c.file[0] == 0 ? 1 : std::strlen(c.file));
            test::write_file_bytes("colr.qnf", before);
        }
        exitFromList();
        run(START_FRESH, "QN", c.noColor);
        EXPECT_EQ(context.colourMode(), c.mode) << (c.file ? int(c.file[0]) : -1);
        const std::string after = file_bytes("colr.qnf");
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after[0], char(c.mode));
        if (before.size() > 1) {
            EXPECT_EQ(after.substr(1), before.substr(1));
        }
    }
}

TEST_F(StartupTest, AResumedStartTakesItsColourModeFromTheBlockNotTheFile) {
    test::write_file_bytes("colr.qnf", std::string(1, '\0'));
    fs::create_directory("sub");
    block.setStatus(MODE_BLACK_WHITE);
    block.setStatusLineShown(1);
    block.setDocumentName("sub/gone");  // its files are not there any more
    block.setDriveCommand("/C C:");
    block.setPickedRecord(5);
    block.setPickedTarget(9);
    block.setPickedOrdinal(-2);
    // The document cannot be opened: the user is told, and the file list of its directory shows.
    keys.pushCode(key::ENTER);
    exitFromList();
    run(START_RESUME, "QN");
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(context.colourMode(), MODE_BLACK_WHITE);
    EXPECT_EQ(file_bytes("colr.qnf"), std::string(1, '\2'));
    EXPECT_EQ(context.listDirectory, "sub/");
    EXPECT_EQ(context.documentName, "sub/gone");
    EXPECT_EQ(context.pickedLink(), (PickedLink{RecordNumber(5), RecordNumber(9), -2}));
    EXPECT_EQ(block.status(), QUIT_STATUS);
    EXPECT_EQ(block.driveCommand(), "/C C:") << "only a fresh start fills it";
}

TEST_F(StartupTest, AReadOnlyColourFileIsNotReadAndNotRewritten) {
    test::write_file_bytes("colr.qnf", std::string(1, '\2'));
    fs::permissions("colr.qnf", fs::perms::owner_read);
    exitFromList();
    run(START_FRESH, "QN");
    EXPECT_EQ(context.colourMode(), MODE_COLOUR) << "chosen as if there were no file";
    EXPECT_EQ(file_bytes("colr.qnf"), std::string(1, '\2'));
}

// A program link ends the run: the block carries the command and the ColourMode, the colour
// file is written as at every end, and no welcome page waits for a key. The next run resumes on
// the same document with the cursor on that link.
TEST_F(StartupTest, AProgramLinkEndsTheRunAndTheResumedRunComesBackToIt) {
    const std::string command = "echo one;echo two";
    ASSERT_TRUE(write_root_text(files, "guide",
                                std::string(1, static_cast<char>(PROGRAM_ENTRY_START)) + command +
                                    static_cast<char>(LINK_ENTRY_END) +
                                    static_cast<char>(BODY_MARK) + "Run " +
                                    static_cast<char>(PROGRAM_GLYPH) + " it"));
    test::write_file_bytes("colr.qnf", std::string(1, '\2'));
    keys.pushCode(key::ENTER);   // open the only document of the list
    keys.pushShift(key::DOWN);   // onto the program link
    keys.pushShift(key::RIGHT);  // follow it
    run(START_FRESH, "QN");
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(block.status(), MODE_BLACK_WHITE);
    EXPECT_EQ(block.programCommand(), command);
    EXPECT_EQ(block.documentName(), "guide");
    EXPECT_EQ(file_bytes("colr.qnf"), std::string(1, '\2'));
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        EXPECT_EQ(row(r).find("WELCOME"), std::string::npos) << "row " << r;

    // A new process: a new context on the same block. Its colour file says colour, but the
    // block's mode wins. The typed character lands just before the glyph the cursor is on.
    test::write_file_bytes("colr.qnf", std::string(1, '\0'));
    keys.pushChar('!');
    EditorContext resumed{console, block, printer, files};
    EXPECT_THROW(run_editor(resumed, START_RESUME, std::nullopt, StartEnvironment{"/", false}),
                 ScriptExhausted);
    EXPECT_EQ(resumed.colourMode(), MODE_BLACK_WHITE);
    EXPECT_EQ(block.status(), QUIT_STATUS) << "set at the start of every run";
    EXPECT_EQ(row(1, 8, 12), "GUIDE");
    EXPECT_EQ(row(3, 3, 11), "Run !\x10 it") << row(3);
}

TEST_F(StartupTest, ADocumentNameWithoutDirectoryLeavesTheListDirectoryEmpty) {
    block.setStatus(MODE_COLOUR);
    block.setDocumentName("gone");
    keys.pushCode(key::ENTER);
    exitFromList();
    run(START_RESUME);
    EXPECT_EQ(context.listDirectory, "");
}

}  // namespace
}  // namespace qn
