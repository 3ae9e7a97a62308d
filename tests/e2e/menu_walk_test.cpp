// A new user's first walk through the ring menus of the real programs: qnstart QN in an empty
// folder, CREATE from the file list's menu, type a line, SAVE from the full menu, read help from
// both menus, leave the editor with LOAD and the program with EXIT; then the files hold the line.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "keys_and_glyphs.h"
#include "pty_session.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ENTER = "\r";

constexpr std::string_view MENU_PROMPT = "Use Arrow Keys to highlight, [Enter] to select";
constexpr std::string_view TYPED_LINE = "Walked in through the ring menus.";

// Screen columns (1-based) of the pull-downs' item text under each heading.
constexpr int FILE_ITEMS = 2;           // FILE, in both menus
constexpr int REDUCED_HELP_ITEMS = 10;  // HELP of the file list's menu
constexpr int FULL_HELP_ITEMS = 48;     // HELP of the editor's menu
constexpr int HELP_BOX_TEXT = 29;
constexpr int HELP_PAGE_TEXT = 2;  // help pages from column 2

const fs::path HELP_SOURCE =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "menu" / "HELPSELF.QNF";

using test::file_bytes;

// The first line of a help section's index page, as the help file holds it.
std::string first_index_line(std::string_view section) {
    const std::string help = file_bytes(HELP_SOURCE);
    std::size_t at = help.find("# " + std::string(section));
    if (at == std::string::npos) return "(no section " + std::string(section) + ")";
    at = help.find('\n', at) + 1;
    std::string line = help.substr(at, help.find('\n', at) - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Whether the screen shows `text` (plain ASCII) from `row`, `column`.
bool shows(const PtySession& s, int row, int column, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (s.cell(row, column + static_cast<int>(i)).ch != static_cast<char32_t>(text[i]))
            return false;
    return true;
}

bool has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The highlight of the menus is dark under light boxes and a light word on a dark heading row.
bool highlighted_item(const PtySession& s, int row, int column) {
    return s.cell(row, column).bg <= 0;
}
bool highlighted_heading(const PtySession& s, int column) {
    return s.cell(1, column).bg == 7;
}

class MenuWalkTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fs::is_regular_file(HELP_SOURCE)) << HELP_SOURCE; }

    std::unique_ptr<PtySession> startQuillnest() {
        SessionOptions o({program_path("qnstart"), "QN"});
        o.cwd = dir.string();
        return std::make_unique<PtySession>(o);
    }

    // Esc, and the menu is open once its prompt row shows.
    static void openMenu(PtySession& s) {
        ASSERT_FALSE(has(s.rowText(2), MENU_PROMPT)) << "menu already open:\n" << s.screenText();
        s.send(ESC);
        ASSERT_TRUE(s.waitForTextAt(2, 2, MENU_PROMPT)) << s.screenText();
    }

    // Presses `key` and waits until the item at `row` of the pull-down is highlighted.
    static void highlight(PtySession& s, std::string_view key, int row, int column) {
        s.send(key);
        ASSERT_TRUE(s.waitFor([&] { return highlighted_item(s, row, column); })) << s.screenText();
    }

    // The insert-mode cursor just after the line typed into the record.
    static bool cursorAfterTypedLine(const PtySession& s) {
        const CursorState c = s.cursor();
        return c.visible && c.shape == SHAPE_UNDERLINE && c.row == 3 &&
               c.column == 3 + static_cast<int>(TYPED_LINE.size());
    }

    // The program ends after the welcome page: status 0 and the terminal as it was.
    static void endsCleanly(PtySession& s) {
        ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
        s.send(ENTER);
        const std::optional<int> status = s.waitExit();
        ASSERT_TRUE(status.has_value()) << "still running:\n" << s.screenText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        EXPECT_EQ(s.restoreProblems(), "");
    }

    // qndoc's output for one of its commands on a document of the folder.
    std::string qndoc(std::string_view command, const std::string& name, int* exitCode) {
        PtySession run(
            SessionOptions({program_path("qndoc"), std::string(command), (dir / name).string()}));
        const std::optional<int> status = run.waitExit();
        *exitCode = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
        return run.output();
    }

    test::TempDir folder;
    const fs::path dir{folder.path()};
};

TEST_F(MenuWalkTest, CreateTypeSaveReadHelpAndLeaveThroughTheMenus) {
    fs::copy_file(HELP_SOURCE, dir / "HELPSELF.QNF");
    auto session = startQuillnest();
    PtySession& s = *session;

    // The file list of an empty folder.
    ASSERT_TRUE(s.waitForTextAt(1, 31, "QUILLNEST")) << s.screenText();
    ASSERT_TRUE(s.waitForText("THERE ARE NO FILES ON THIS DIRECTORY")) << s.screenText();
    EXPECT_TRUE(has(s.rowText(3), "PATH = Default"));

    // Its menu opens at FILE with EXIT highlighted; the arrows walk down to CREATE.
    openMenu(s);
    EXPECT_TRUE(s.rowText(1).starts_with("Heading:  FILE    HELP")) << s.rowText(1);
    EXPECT_TRUE(highlighted_heading(s, 11));
    EXPECT_FALSE(highlighted_heading(s, 19));
    EXPECT_TRUE(shows(s, 4, FILE_ITEMS, "EXIT")) << s.screenText();
    EXPECT_TRUE(highlighted_item(s, 4, FILE_ITEMS));
    EXPECT_TRUE(has(s.rowText(16), "Press [Enter] to exit")) << s.screenText();
    for (int row = 5; row <= 8; ++row) highlight(s, DOWN, row, FILE_ITEMS);
    EXPECT_TRUE(shows(s, 8, FILE_ITEMS, "CREATE")) << s.rowText(8);
    EXPECT_FALSE(highlighted_item(s, 4, FILE_ITEMS));
    ASSERT_TRUE(s.waitForTextAt(17, HELP_BOX_TEXT, "create a new file.")) << s.screenText();

    // Enter chooses CREATE; Esc at the name prompt goes back to the list.
    s.send(ENTER);
    ASSERT_TRUE(s.waitForText("ENTER NEW FILE NAME:")) << s.screenText();
    EXPECT_FALSE(has(s.screenText(), MENU_PROMPT)) << s.screenText();
    s.send(ESC);
    ASSERT_TRUE(s.waitFor([&] { return !has(s.screenText(), "ENTER NEW FILE NAME:"); }));
    ASSERT_TRUE(s.waitForText("THERE ARE NO FILES ON THIS DIRECTORY")) << s.screenText();

    // This time CREATE by its quick letter, and a name for the new document.
    openMenu(s);
    s.send("c");
    ASSERT_TRUE(s.waitForText("ENTER NEW FILE NAME:")) << s.screenText();
    s.send("walk");
    s.send(ENTER);

    // The editor on the new document's root, in insert mode.
    ASSERT_TRUE(s.waitFor([&] { return has(s.rowText(1), "File: WALK"); })) << s.screenText();
    EXPECT_TRUE(has(s.rowText(1), "ROOT")) << s.rowText(1);
    EXPECT_TRUE(has(s.rowText(2), "[Esc]-To Menu")) << s.rowText(2);
    EXPECT_TRUE(fs::exists(dir / "walk.dat") && fs::exists(dir / "walk.idx"));
    s.send(TYPED_LINE);
    ASSERT_TRUE(s.waitForTextAt(3, 3, TYPED_LINE)) << s.screenText();
    EXPECT_TRUE(s.waitFor([&] { return cursorAfterTypedLine(s); }));

    // Esc opens the full menu at FILE with LOAD highlighted; down to SAVE and Enter.
    openMenu(s);
    EXPECT_TRUE(s.rowText(1).starts_with(
        "Headings: FILE    MODE    SEARCH    NAVIGATE    TEXT    HELP    TREE"))
        << s.rowText(1);
    EXPECT_TRUE(highlighted_heading(s, 11));
    EXPECT_TRUE(shows(s, 4, FILE_ITEMS, "LOAD")) << s.screenText();
    EXPECT_TRUE(highlighted_item(s, 4, FILE_ITEMS));
    for (int row = 5; row <= 8; ++row) highlight(s, DOWN, row, FILE_ITEMS);
    EXPECT_TRUE(shows(s, 8, FILE_ITEMS, "SAVE")) << s.rowText(8);
    ASSERT_TRUE(s.waitForTextAt(16, HELP_BOX_TEXT, "Hit [Enter] to save")) << s.screenText();
    s.send(ENTER);
    ASSERT_TRUE(s.waitFor([&] { return has(file_bytes(dir / "walk.dat"), TYPED_LINE); }))
        << "the record was not written";
    ASSERT_TRUE(s.waitFor([&] { return has(s.rowText(2), "[Esc]-To Menu"); })) << s.screenText();
    EXPECT_TRUE(has(s.rowText(3), TYPED_LINE)) << s.screenText();

    // The menu opens again at FILE with SAVE remembered; left twice round the ring to HELP.
    openMenu(s);
    EXPECT_TRUE(highlighted_item(s, 8, FILE_ITEMS)) << s.screenText();
    s.send(LEFT);
    ASSERT_TRUE(s.waitFor([&] { return highlighted_heading(s, 65); })) << "TREE\n" << s.rowText(1);
    s.send(LEFT);
    ASSERT_TRUE(s.waitFor([&] { return highlighted_heading(s, 57); })) << "HELP\n" << s.rowText(1);
    EXPECT_FALSE(highlighted_heading(s, 11));
    ASSERT_TRUE(s.waitForTextAt(4, FULL_HELP_ITEMS, "QUILLNEST")) << s.screenText();
    EXPECT_TRUE(highlighted_item(s, 4, FULL_HELP_ITEMS));
    EXPECT_TRUE(has(s.rowText(16), "Hit [Enter] to see an")) << s.screenText();

    // Enter shows the overview from HELPSELF.QNF on the full screen.
    s.send(ENTER);
    ASSERT_TRUE(s.waitForTextAt(1, 1, "QUILLNEST OVERVIEW:")) << s.screenText();
    EXPECT_TRUE(has(s.rowText(1), "to escape hit [Esc]")) << s.rowText(1);
    EXPECT_TRUE(has(s.rowText(2), "press [0] to get to index")) << s.rowText(2);
    EXPECT_TRUE(shows(s, 3, HELP_PAGE_TEXT, first_index_line("5 "))) << s.screenText();

    // Esc: the editor screen again, the typed line where it was.
    s.send(ESC);
    ASSERT_TRUE(s.waitFor([&] { return has(s.rowText(1), "File: WALK"); })) << s.screenText();
    ASSERT_TRUE(s.waitForTextAt(3, 3, TYPED_LINE)) << s.screenText();
    EXPECT_FALSE(has(s.screenText(), "QUILLNEST OVERVIEW:")) << s.screenText();
    EXPECT_TRUE(cursorAfterTypedLine(s));

    // Leave the editor: the menu remembers HELP; right round the ring to FILE and LOAD.
    openMenu(s);
    EXPECT_TRUE(highlighted_heading(s, 57));
    s.send(RIGHT);
    ASSERT_TRUE(s.waitFor([&] { return highlighted_heading(s, 65); })) << s.rowText(1);
    s.send(RIGHT);
    ASSERT_TRUE(s.waitFor([&] { return highlighted_heading(s, 11); })) << s.rowText(1);
    EXPECT_TRUE(highlighted_item(s, 8, FILE_ITEMS)) << "SAVE remembered\n" << s.screenText();
    for (int row = 7; row >= 4; --row) highlight(s, UP, row, FILE_ITEMS);
    EXPECT_TRUE(shows(s, 4, FILE_ITEMS, "LOAD")) << s.screenText();
    highlight(s, UP, 12, FILE_ITEMS);  // round from the first item to the last
    EXPECT_TRUE(shows(s, 12, FILE_ITEMS, "CHECK LINKS")) << s.screenText();
    highlight(s, DOWN, 4, FILE_ITEMS);  // and back
    s.send(ENTER);

    // The file list lists the new document; its menu's HELP shows the files help.
    ASSERT_TRUE(s.waitForTextAt(5, 5, "walk")) << s.screenText();
    ASSERT_TRUE(s.waitForTextAt(1, 31, "QUILLNEST")) << s.screenText();
    openMenu(s);
    s.send(RIGHT);
    ASSERT_TRUE(s.waitFor([&] { return highlighted_heading(s, 19); })) << s.rowText(1);
    ASSERT_TRUE(s.waitForTextAt(5, REDUCED_HELP_ITEMS, "FILE")) << s.screenText();
    s.send("f");
    ASSERT_TRUE(s.waitForTextAt(1, 8, "FILES HELP:")) << s.screenText();
    EXPECT_TRUE(shows(s, 3, HELP_PAGE_TEXT, first_index_line("3 "))) << s.screenText();
    s.send(ESC);
    ASSERT_TRUE(s.waitForTextAt(5, 5, "walk")) << s.screenText();
    EXPECT_FALSE(has(s.screenText(), "FILES HELP:")) << s.screenText();

    // Esc leaves the list's menu and gives back the cells it covered.
    openMenu(s);
    s.send(ESC);
    ASSERT_TRUE(s.waitFor([&] { return !has(s.rowText(2), MENU_PROMPT); })) << s.screenText();
    EXPECT_TRUE(shows(s, 5, 5, "walk") && has(s.rowText(3), "PATH = Default")) << s.screenText();
    EXPECT_FALSE(has(s.screenText(), "BACK TO")) << "pull-down left behind\n" << s.screenText();
    EXPECT_TRUE(shows(s, 1, 31, "QUILLNEST:")) << s.rowText(1);
    EXPECT_TRUE(shows(s, 2, 3, "Use the arrow keys to move around")) << s.rowText(2);

    // EXIT, highlighted when the list's menu opens, leaves the program.
    openMenu(s);
    EXPECT_TRUE(highlighted_item(s, 4, FILE_ITEMS)) << s.screenText();
    EXPECT_TRUE(shows(s, 4, FILE_ITEMS, "EXIT")) << s.screenText();
    s.send(ENTER);
    endsCleanly(s);

    // The document is sound and holds the line.
    EXPECT_TRUE(fs::is_regular_file(dir / "walk.idx"));
    EXPECT_TRUE(has(file_bytes(dir / "walk.dat"), TYPED_LINE));
    int code = -1;
    const std::string report = qndoc("check", "walk", &code);
    EXPECT_EQ(code, 0) << report;
    const std::string dump = qndoc("dump", "walk", &code);
    EXPECT_EQ(code, 0) << dump;
    EXPECT_TRUE(has(dump, TYPED_LINE)) << dump;
}

TEST_F(MenuWalkTest, AComingBackUserFindsTheLineAndLeavesWithTheFullMenusExit) {
    {
        auto session = startQuillnest();
        PtySession& s = *session;
        ASSERT_TRUE(s.waitForText("THERE ARE NO FILES ON THIS DIRECTORY")) << s.screenText();
        openMenu(s);
        s.send("c");
        ASSERT_TRUE(s.waitForText("ENTER NEW FILE NAME:")) << s.screenText();
        s.send("again\r");
        ASSERT_TRUE(s.waitFor([&] { return has(s.rowText(1), "File: AGAIN"); })) << s.screenText();
        s.send(TYPED_LINE);
        ASSERT_TRUE(s.waitForTextAt(3, 3, TYPED_LINE)) << s.screenText();
        // EXIT of the full menu saves the changed record and ends the program at once.
        openMenu(s);
        s.send("x");
        endsCleanly(s);
    }
    auto session = startQuillnest();
    PtySession& s = *session;
    ASSERT_TRUE(s.waitForTextAt(5, 5, "again")) << s.screenText();
    s.send(ENTER);
    ASSERT_TRUE(s.waitForTextAt(3, 3, TYPED_LINE)) << s.screenText();
    openMenu(s);
    s.send("x");
    endsCleanly(s);
}

TEST_F(MenuWalkTest, TheHelpIsFoundWithoutACopyInTheFolder) {
    const fs::path programs = fs::path(program_path("qnmain")).parent_path();
    if (!fs::exists(programs.parent_path() / "share" / "quillnest" / "HELPSELF.QNF") &&
        !fs::exists(programs / "HELPSELF.QNF"))
        GTEST_SKIP() << "this build puts no HELPSELF.QNF beside " << programs;
    auto session = startQuillnest();
    PtySession& s = *session;
    ASSERT_TRUE(s.waitForText("THERE ARE NO FILES ON THIS DIRECTORY")) << s.screenText();
    ASSERT_FALSE(fs::exists(dir / "HELPSELF.QNF"));
    openMenu(s);
    s.send(RIGHT);
    ASSERT_TRUE(s.waitForTextAt(4, REDUCED_HELP_ITEMS, "QUILLNEST")) << s.screenText();
    s.send(ENTER);
    ASSERT_TRUE(s.waitFor([&] {
        return has(s.rowText(1), "QUILLNEST OVERVIEW:") ||
               has(s.screenText(), "CAN NOT FIND THE HELPSELF.QNF FILE");
    })) << s.screenText();
    ASSERT_TRUE(has(s.rowText(1), "QUILLNEST OVERVIEW:")) << s.screenText();
    EXPECT_TRUE(shows(s, 3, HELP_PAGE_TEXT, first_index_line("5 "))) << s.screenText();
    s.send(ESC);
    ASSERT_TRUE(s.waitForText("THERE ARE NO FILES ON THIS DIRECTORY")) << s.screenText();
    openMenu(s);
    s.send("x");
    endsCleanly(s);
}

}  // namespace
}  // namespace qn::e2e
