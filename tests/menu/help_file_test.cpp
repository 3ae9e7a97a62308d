/*
 * Checks how a help file is cut into pages. A scan for one section yields the offsets of its
 * entries, and the loader turns an offset into display text, expanding tabs and dropping carriage
 * returns. Entry 0 is the section's index page and the topics follow from 1. Small made-up files
 * test the format's edges, then the shipped file is measured against the limits of the screen and
 * the page buffer, and last comes the order of the search directories.
 */
#include "menu/help_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "menu/command_codes.h"

namespace qn {
namespace {

std::string page(std::string_view file, int section, int entry) {
    const HelpEntries e = scan_help_section(file, section);
    return e.has(entry) ? load_help_page(file, e.offset[static_cast<std::size_t>(entry)])
                        : "<none>";
}

TEST(HelpFile, PagesRunFromTheLineAfterTheirMarkerToTheNextMarker) {
    struct Case {
        const char* what;
        std::string file;
        int section, entry;
        std::string expected;
    };
    // Sections count from 1 in file order, whatever the "#" line says. Tab stops are eight apart:
    // after "abc" a tab adds 5 blanks to reach 8, and after eight characters it adds 8 to reach
    // 16. Ctrl-Z or byte 255 ends the text wherever it stands, even inside a marker line.
    const Case cases[] = {
        {"index page", "#one\nindex\n*A\ntopic\n", 1, 0, "index\n"},
        {"topic", "#one\nindex\n*A\ntopic\n", 1, 1, "topic\n"},
        {"marker line words hidden", "#one\n*A secret\nshown\n", 1, 1, "shown\n"},
        {"second section", "#one\n*A\na\n#two\nidx2\n*A\nb\n", 2, 1, "b\n"},
        {"topic ends at next section", "#one\n*A\na\n#two\nx\n", 1, 1, "a\n"},
        {"carriage returns dropped", "#s\r\n*A\r\nline\r\n", 1, 1, "line\n"},
        {"tab after three characters", "#s\n*A\nabc\tX\n", 1, 1, "abc     X\n"},
        {"tab on a stop goes a full stop", "#s\n*A\nabcdefgh\tX\n", 1, 1, "abcdefgh        X\n"},
        {"tab column restarts per line", "#s\n*A\nab\ncd\tX\n", 1, 1, "ab\ncd      X\n"},
        {"ctrl-z ends the page", "#s\n*A\nkept\x1Alost\n", 1, 1, "kept"},
        {"byte 255 ends the page", "#s\n*A\nkept\xFFlost\n", 1, 1, "kept"},
        {"marker line without end", "#s\n*A", 1, 1, ""},
        {"ctrl-z in a marker line", "#s\n*A \x1A\nlost\n", 1, 1, ""},
        {"section missing", "#one\n*A\na\n", 2, 0, "<none>"},
        {"section after ctrl-z", "#one\n\x1A#two\n*A\nb\n", 2, 0, "<none>"},
        {"section zero", "#one\n", 0, 0, "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(page(c.file, c.section, c.entry), c.expected) << c.what;
}

TEST(HelpFile, OnlyTheFirstNineteenTopicsAreKept) {
    std::string file = "#s\nindex\n";
    // The markers are bare "*" lines, so topics are numbered by position and not by a letter in
    // the file. Of the 22 written, entries 1 to 19 remain beside the index at 0.
    for (int i = 1; i <= 22; ++i) file += "*\ntopic " + std::to_string(i) + "\n";
    const HelpEntries e = scan_help_section(file, 1);
    EXPECT_EQ(e.topicCount(), 19);
    EXPECT_FALSE(e.has(20));
    EXPECT_EQ(load_help_page(file, e.offset[19]), "topic 19\n");
}

TEST(HelpFile, ScanStopsAtCtrlZ) {
    const std::string file = "#s\n*A\na\n\x1A*B\nb\n";
    EXPECT_EQ(scan_help_section(file, 1).topicCount(), 1);
}

TEST(HelpFile, PageIsCutToTheBuffer) {
    const std::string file = "#s\n*A\n" + std::string(20000, 'x') + "\n";
    // A page holds at most one character less than the buffer's capacity.
    EXPECT_EQ(page(file, 1, 1).size(), HELP_PAGE_CAPACITY - 1);
}

// The help shipped with Quillnest: every HELP item's section, each with an index naming its
// topics by letter, and pages that fit the screen's width and the page buffer.
TEST(HelpFile, ShippedHelpFileHoldsSixSectionsWithTopics) {
    std::ifstream in(QN_HELP_FILE_SOURCE, std::ios::binary);
    ASSERT_TRUE(in) << QN_HELP_FILE_SOURCE;
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (MenuCommandCode code : {CMD_HELP_OVERVIEW, CMD_HELP_TREE_EDITING, CMD_HELP_TEXT_EDITING,
                                 CMD_HELP_FILES, CMD_HELP_NAVIGATION, CMD_HELP_MODES_SEARCH}) {
        const int section = help_section_for_code(code);
        SCOPED_TRACE("section " + std::to_string(section));
        const HelpEntries e = scan_help_section(file, section);
        ASSERT_TRUE(e.hasSection());
        ASSERT_GE(e.topicCount(), 3);
        const std::string index = load_help_page(file, e.offset[0]);
        // Starts at 0 and includes the last topic, so the index page is measured as well.
        for (int t = 0; t <= e.topicCount(); ++t) {
            const std::string text = load_help_page(file, e.offset[static_cast<std::size_t>(t)]);
            EXPECT_GT(text.size(), 40u) << "entry " << t;
            // Strictly less, because a page that was cut has exactly HELP_PAGE_CAPACITY - 1
            // characters and would otherwise pass as complete.
            EXPECT_LT(text.size(), HELP_PAGE_CAPACITY - 1);
            // Walks the lines by their newlines. The viewer puts pages at column 2 of 80, which
            // leaves 79 characters.
            std::size_t start = 0;
            for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
                 start = end + 1)
                EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
            if (t > 0) {
                // Topic 1 must appear in the index as "[A]", topic 3 as "[C]".
                const std::string letter = {'[', static_cast<char>('A' + t - 1), ']'};
                EXPECT_NE(index.find(letter), std::string::npos) << letter;
            }
        }
    }
    EXPECT_FALSE(scan_help_section(file, 7).hasSection());
}

TEST(HelpFile, LookedForInTheCurrentDirectoryThenTheDataDirectoriesThenBesideTheProgram) {
    const std::vector<std::filesystem::path> dirs = help_search_dirs();
    // This is already the program's directory, so its parent path is one level up: a program in
    // /x/bin gives /x/share/quillnest.
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ASSERT_EQ(dirs.size(), 4u);
    EXPECT_EQ(dirs[0], std::filesystem::current_path());
    EXPECT_EQ(dirs[1].filename(), "quillnest");
    EXPECT_EQ(dirs[1].parent_path().filename(), "share");
    EXPECT_EQ(dirs[2], program.parent_path() / "share" / "quillnest");
    EXPECT_EQ(dirs[3], program);
}

}  // namespace
}  // namespace qn
