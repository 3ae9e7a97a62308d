/*
 * Plays scripted keys into the help viewer and reads the screen it drew. When the script runs out,
 * the backend throws ScriptExhausted at the next wait for a key, and the grid of that moment is
 * what the tests examine; scripts ending in Esc or Enter let the viewer return instead. The help
 * file sits in a temporary directory or, for the fault tests, in a memory file system whose calls
 * can be made to fail. Those last tests cover which directory supplies the file.
 */
#include "menu/help_viewer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "menu/help_file.h"
#include "platform/fault_file_system.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "screen/scripted_backend.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

class HelpViewerTest : public ::testing::Test {
  protected:
    HelpViewerTest() {
        // mkdtemp writes the final name into this string, so it needs its own modifiable storage.
        std::string pattern = (fs::temp_directory_path() / "qn_help_XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    ~HelpViewerTest() override { fs::remove_all(dir); }

    void writeHelp(const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the viewer opens it.
        std::ofstream(dir / HELP_FILE_NAME, std::ios::binary) << text;
    }
    // The screen as shown when the viewer waited for the key after the script.
    CellGrid shownAfterKeys(int section) {
        // The exception is the normal way out here. A viewer that returned by itself, for want of
        // a file say, fails the expectation.
        EXPECT_THROW(show_help(con, files, section, {dir}), ScriptExhausted);
        return keys.lastGrid();
    }
    // Page text of a screen row, from column 2, without trailing blanks.
    static std::string pageRow(const CellGrid& g, int row) {
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and the result is empty.
        std::string s = g.rowText(row, 2);
        return s.erase(s.find_last_not_of(' ') + 1);
    }

    fs::path dir;
    // Must be declared before con, which is built on it.
    ScriptedBackend keys;
    Console con{keys};
    PosixFileSystem files;
};

// The first section has one-line pages for the letter tests. In the second, topic A (10 lines)
// fits the 22 page rows, topic B (45 lines) needs paging, and C holds a tab.
const std::string THREE_TOPICS =
    "# first section\n"
    "Index of one\n"
    "*A first topic, title not shown\n"
    "topic one\n"
    "*B\n"
    "topic two\n"
    "*C\n"
    "topic three\n"
    "# second section\n"
    "Index of two\n"
    "*A\n" +
    lines(1, 10) + "*B\n" + lines(1, 45) + "*C\nabc\tX\n";

TEST_F(HelpViewerTest, LettersShowTheirTopicsAndMissingOnesDoNothing) {
    writeHelp(THREE_TOPICS);
    CellGrid g = shownAfterKeys(1);
    EXPECT_EQ(pageRow(g, 3), "Index of one");

    // D to S have no topic in this section, so the page of C must stay through all sixteen keys; 0
    // leads back to the index.
    const std::pair<std::string, std::string> steps[] = {
        {"A", "topic one"},    {"b", "topic two"},  // lower case counts as upper case
        {"C", "topic three"},  {"DEFGHIJKLMNOPQRS", "topic three"},
        {"0", "Index of one"},
    };
    // Each run opens at the index page, so the keys are replayed from the start.
    std::string typedSoFar;
    for (const auto& [typed, expected] : steps) {
        typedSoFar += typed;
        keys.pushText(typedSoFar);
        EXPECT_EQ(pageRow(shownAfterKeys(1), 3), expected) << typedSoFar;
        // The pages are one line long, so any text in row 4 would be left over from something
        // else.
        EXPECT_EQ(pageRow(keys.lastGrid(), 4), "");
    }
}

TEST_F(HelpViewerTest, PagingMovesNineteenLinesWhileAWholeStepFollows) {
    writeHelp(THREE_TOPICS);
    struct Case {
        const char* topic;
        std::vector<std::uint16_t> moves;
        std::string firstRow, lastRow;
    };
    const Case cases[] = {
        {"A", {key::PGDN}, "line 1", "line 10"},
        {"A", {key::PGUP}, "line 1", "line 10"},
        {"B", {key::PGDN}, "line 20", "line 41"},
        {"B", {key::PGDN, key::PGDN}, "line 39", "line 45"},
        {"B", {key::PGDN, key::PGDN, key::PGDN}, "line 39", "line 45"},
        {"B", {key::PGDN, key::PGDN, key::PGUP}, "line 20", "line 41"},
        {"B", {key::PGDN, key::PGUP, key::PGUP}, "line 1", "line 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.topic) + " after " + std::to_string(c.moves.size()));
        keys.pushText(c.topic);
        for (std::uint16_t k : c.moves) keys.pushCode(k);
        const CellGrid g = shownAfterKeys(2);
        EXPECT_EQ(pageRow(g, 3), c.firstRow);
        // Keeps the last row that is not blank, since a short page ends above row 24.
        std::string last;
        for (int r = 3; r <= 24; ++r)
            if (!pageRow(g, r).empty()) last = pageRow(g, r);
        EXPECT_EQ(last, c.lastRow);
    }
}

TEST_F(HelpViewerTest, TabContinuesAtTheNextStopOfEight) {
    writeHelp(THREE_TOPICS);
    keys.pushText("C");
    const CellGrid g = shownAfterKeys(2);
    // Three letters, five blanks and X make nine characters, which fill screen columns 2 to 10.
    EXPECT_EQ(g.rowText(3, 2, 10), "abc     X");  // X at page column 9
}

TEST_F(HelpViewerTest, TitleRowsAndColours) {
    writeHelp(THREE_TOPICS);
    CellGrid g = shownAfterKeys(1);
    EXPECT_EQ(g.rowText(1, 1, 20), "  TREE EDITING HELP:");
    EXPECT_EQ(g.rowText(1, 27, 78), "To scroll use [PgUp]/[PgDn], to escape press [Esc]. ");
    EXPECT_EQ(g.rowText(2, 1, 22), "  Press key in front o");
    EXPECT_EQ(g.at(1, 80).attr, 0x20);  // black on green
    EXPECT_EQ(g.at(3, 2).attr, 0x30);   // black on cyan
    EXPECT_EQ(g.at(25, 1).attr, 0x30);
    EXPECT_FALSE(keys.lastCursor().visible);

    // The same console is reused, so the second run also shows that the colours follow the display
    // mode at the time of the call. The title is longer here, and the scroll hint starts at column
    // 31 instead of 27.
    con.setDisplayMode(MODE_BLACK_WHITE);
    g = shownAfterKeys(4);
    EXPECT_EQ(g.rowText(1, 3, 28), "QUILLNEST'S NAVIGATE HELP:");
    EXPECT_EQ(g.rowText(1, 31, 36), "To scr");
    EXPECT_EQ(g.at(1, 1).attr, 0x70);
    EXPECT_EQ(g.at(3, 2).attr, 0x07);
}

TEST_F(HelpViewerTest, EscLeavesAndGivesTheCursorBack) {
    writeHelp(THREE_TOPICS);
    // Made visible first, because the viewer hides the cursor and a restored state could not be
    // told from a hidden one otherwise.
    con.showCursor(true);
    keys.pushText("A").pushCode(key::ESC);
    EXPECT_TRUE(show_help(con, files, 1, {dir}));
    EXPECT_TRUE(con.cursor().visible);
    EXPECT_EQ(keys.keysLeft(), 0u);
}

TEST_F(HelpViewerTest, SectionTheFileDoesNotHoldShowsAClearPage) {
    writeHelp(THREE_TOPICS);
    // The file has two sections, so neither the topic key nor the index key has a page to show.
    // The title still appears, as it does not come from the file.
    keys.pushText("A0");
    const CellGrid g = shownAfterKeys(5);
    EXPECT_EQ(g.rowText(1, 1, 19), "QUILLNEST OVERVIEW:");
    for (int r = 3; r <= 24; ++r) EXPECT_EQ(pageRow(g, r), "") << r;
}

TEST_F(HelpViewerTest, MissingFileIsReportedAndNothingIsShown) {
    keys.pushCode(key::ENTER);
    EXPECT_FALSE(show_help(con, files, 1, {dir, dir / "nowhere"}));
    EXPECT_NE(con.grid().rowText(2).find("CAN NOT FIND THE HELPSELF.QNF FILE."), std::string::npos);
    EXPECT_NE(con.grid().rowText(2).find("PRESS [ENTER] TO CONTINUE."), std::string::npos);
    // The Enter was used up, so the message waited for the user before the call returned.
    EXPECT_EQ(keys.keysLeft(), 0u);
}

TEST_F(HelpViewerTest, FirstDirectoryHoldingTheFileWins) {
    const fs::path second = dir / "second";
    fs::create_directory(second);
    std::ofstream(second / HELP_FILE_NAME) << "#s\nfrom second\n";
    // The first directory exists but does not hold the file yet; once it does, it takes precedence
    // over the second.
    EXPECT_EQ(read_help_file(files, {dir, second}), "#s\nfrom second\n");
    writeHelp("#s\nfrom first\n");
    EXPECT_EQ(read_help_file(files, {dir, second}), "#s\nfrom first\n");
    EXPECT_EQ(read_help_file(files, {dir / "nowhere"}), std::nullopt);
}

MemoryFileSystem::Bytes bytes(std::string_view text) {
    return MemoryFileSystem::Bytes(text.begin(), text.end());
}

// A help file that cannot be looked at, opened or read is passed over for the next place.
TEST(HelpFileFaults, AnUnreadableHelpFileGivesWayToTheNextPlace) {
    // The calls fail at successive stages of reading a file, from looking at it to fetching its
    // bytes.
    struct Case {
        FileCall call;
        int error;
    } cases[] = {{FileCall::STAT, EIO},
                 {FileCall::OPEN, EACCES},
                 {FileCall::FILE_SIZE, EIO},
                 {FileCall::PREAD, EIO}};
    for (const Case& c : cases) {
        MemoryFileSystem memory;
        memory.put("first/HELPSELF.QNF", bytes("#s\nfrom first\n"));
        memory.put("second/HELPSELF.QNF", bytes("#s\nfrom second\n"));
        FaultFileSystem files(memory);
        // Fails the first call of this kind, which falls on the first directory; the same call for
        // the second then succeeds.
        files.fail(c.call, 1, c.error);
        EXPECT_EQ(read_help_file(files, {"first", "second"}), "#s\nfrom second\n")
            << static_cast<int>(c.call);
        // A failure after the open, in FILE_SIZE or PREAD, must still close the descriptor.
        EXPECT_EQ(memory.open_descriptors(), 0) << static_cast<int>(c.call);
    }
}

TEST(HelpFileFaults, OnlyARegularFileIsTakenForTheHelpFile) {
    MemoryFileSystem memory;
    // A directory bearing the help file's name must be passed over, and alone it counts as no file
    // at all.
    memory.make_directory("first/HELPSELF.QNF");
    memory.put("second/HELPSELF.QNF", bytes("#s\nfrom second\n"));
    EXPECT_EQ(read_help_file(memory, {"first", "second"}), "#s\nfrom second\n");
    EXPECT_EQ(read_help_file(memory, {"first"}), std::nullopt);
}

TEST(HelpFileFaults, AHelpFileThatCannotBeReadIsReportedAsMissing) {
    MemoryFileSystem memory;
    memory.put("data/HELPSELF.QNF", bytes("#s\nhelp\n"));
    FaultFileSystem files(memory);
    files.fail(FileCall::PREAD, 1, EIO);
    ScriptedBackend keys;
    Console con{keys};
    keys.pushCode(key::ENTER);
    // With a single place to look, the read error leaves nothing to fall back on, and the user
    // sees the same message as for a missing file.
    EXPECT_FALSE(show_help(con, files, 1, {"data"}));
    EXPECT_NE(con.grid().rowText(2).find("CAN NOT FIND THE HELPSELF.QNF FILE."), std::string::npos);
    EXPECT_EQ(keys.keysLeft(), 0u);
}

}  // namespace
}  // namespace qn
