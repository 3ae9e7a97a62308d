#include "control/file_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <initializer_list>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "screen/message_line.h"
#include "store/record_store.h"
#include "support/editor_fixture.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

class FileListTest : public ::testing::Test, public EditorFixture {
  protected:
    // A listed document whose files hold nothing: enough for the list, not for opening.
    void listedName(const std::string& name) {
        touch_file(name + ".dat");
        touch_file(name + ".idx");
    }
    int show(int mode = LIST_AT_START) { return show_file_list(context, mode, chosen); }
    std::string chosen;
};

std::string missing_index_line() {
    return messageLineText(
        "Missing a .idx file, one must be rebuilt using IDX_MEND.    Press [Enter]", MESSAGE_ENTER);
}

std::string numbered(int i) {
    return (i < 10 ? "d0" : "d") + std::to_string(i);
}

TEST_F(FileListTest, NineteenDocumentsFillOneColumnAndStartTheNext) {
    for (int i = 1; i <= 19; ++i) listedName(numbered(i));
    EXPECT_THROW(show(), ScriptExhausted);

    EXPECT_EQ(row(1, 31, 39), "QUILLNEST");
    EXPECT_EQ(row(3, 2, 15), "PATH = Default");
    EXPECT_EQ(row(5, 5, 7), "d01");
    EXPECT_EQ(row(22, 5, 7), "d18");
    EXPECT_EQ(row(5, 25, 27), "d19");
    EXPECT_EQ(row(6, 25, 27), "   ");
    EXPECT_EQ(row(23, 7, 25), "QUILLNEST!  Ver 1.0");
    // The first name is highlighted, the others are not.
    const CellGrid& grid = keys.lastGrid();
    EXPECT_NE(grid.at(5, 5).attr, grid.at(6, 5).attr);
    EXPECT_EQ(grid.at(6, 5).attr, grid.at(5, 25).attr);
}

TEST_F(FileListTest, ArrowKeysStopAtTheEdgesOfTheGrid) {
    for (int i = 1; i <= 19; ++i) listedName(numbered(i));
    using K = std::uint16_t;
    struct Case {
        std::initializer_list<K> moves;
        const char* chosen;
    } cases[] = {
        {{}, "d01"},
        {{key::UP}, "d01"},                 // nothing before the first name
        {{key::LEFT}, "d01"},               // first column
        {{key::DOWN}, "d02"},               //
        {{key::RIGHT}, "d19"},              // row 1 has a name in the next column
        {{key::DOWN, key::RIGHT}, "d02"},   // row 2 of the next column is empty
        {{key::RIGHT, key::DOWN}, "d19"},   // nothing after the last name
        {{key::RIGHT, key::LEFT}, "d01"},   //
        {{key::RIGHT, key::UP}, "d18"},     // before row 1: row 18 of the column before
        {{key::RIGHT, key::RIGHT}, "d19"},  // no name 18 further on
    };
    for (const Case& c : cases) {
        for (K move : c.moves) keys.pushCode(move);
        keys.pushCode(key::ENTER);
        EXPECT_EQ(show(), LIST_CHOSEN);
        EXPECT_EQ(chosen, c.chosen);
    }
    // Down runs from row 18 over to row 1 of the next column.
    for (int i = 0; i < 18; ++i) keys.pushCode(key::DOWN);
    keys.pushCode(key::ENTER);
    EXPECT_EQ(show(), LIST_CHOSEN);
    EXPECT_EQ(chosen, "d19");
    EXPECT_EQ(row(3, 25, 35), "LOADING d19");
    EXPECT_EQ(row(3, 36, 36), "!");
}

TEST_F(FileListTest, ADocumentWithoutIndexStaysListedButCannotBeOpened) {
    touch_file("lonely.dat");
    listedName("other");
    keys.pushCode(key::ENTER);
    EXPECT_THROW(show(), ScriptExhausted);
    EXPECT_EQ(row(2, 2, 79), missing_index_line());

    keys.pushCode(key::ENTER).pushCode(key::ENTER).pushCode(key::DOWN).pushCode(key::ENTER);
    EXPECT_EQ(show(), LIST_CHOSEN);
    EXPECT_EQ(chosen, "other");
    EXPECT_EQ(row(2, 3, 20), "Use the arrow keys");
}

TEST_F(FileListTest, LongNamesAreShownCutAndChosenWhole) {
    listedName("a_document_with_a_long_name");
    keys.pushCode(key::ENTER);
    EXPECT_EQ(show(), LIST_CHOSEN);
    EXPECT_EQ(chosen, "a_document_with_a_long_name");
    EXPECT_EQ(row(5, 5, 24), "a_document_with_a~  ");  // LOADING repaints row 3 only
    EXPECT_EQ(row(24, 7, 33), "a_document_with_a_long_name");
    // The whole name stays inside the band of rows 23-25, which ends at column 78.
    const CellGrid& grid = keys.lastGrid();
    EXPECT_EQ(grid.at(24, 78).attr, grid.at(23, 78).attr);
    EXPECT_EQ(grid.at(24, 79).attr, grid.at(23, 79).attr);
    EXPECT_NE(grid.at(23, 79).attr, grid.at(23, 78).attr);
}

TEST_F(FileListTest, NamesCutAlikeInTheLastColumnAreToldApartBelowTheGrid) {
    for (int i = 1; i <= 54; ++i) listedName(numbered(i));
    listedName("zz_long_name_number_1");
    listedName("zz_long_name_number_2");
    keys.pushCode(key::RIGHT).pushCode(key::RIGHT).pushCode(key::RIGHT).pushCode(key::DOWN);
    EXPECT_THROW(show(), ScriptExhausted);
    // Fifteen cells from column 65 leave the last column free; a cut name ends in '~'.
    EXPECT_EQ(row(5, 65, 80), "zz_long_name_n~ ");
    EXPECT_EQ(row(6, 65, 80), "zz_long_name_n~ ");
    EXPECT_EQ(row(24, 7, 30), "zz_long_name_number_2   ");

    keys.pushCode(key::RIGHT).pushCode(key::RIGHT).pushCode(key::RIGHT).pushCode(key::LEFT);
    EXPECT_THROW(show(), ScriptExhausted);
    EXPECT_EQ(row(24, 7, 30), std::string(24, ' ')) << "a whole name needs no second line";
}

// 150 documents: three pages of the 72-name grid over the whole sorted list.
TEST_F(FileListTest, ManyDocumentsArePagedThroughInOrder) {
    auto name = [](int i) { return "n" + std::to_string(1000 + i); };  // n1001 .. n1150
    for (int i = 1; i <= 150; ++i) listedName(name(i));
    struct Case {
        const char* what;
        std::vector<std::uint16_t> codes;
        std::string page;         // the label at the band's end
        std::string firstOnPage;  // row 5, column 5
        int row, column;          // where the highlight stands
        std::string highlighted;
    };
    const Case cases[] = {
        {"the first page", {}, "page 1 of 3", name(1), 5, 5, name(1)},
        {"PgDn keeps the place on the next page",
         {key::DOWN, key::PGDN},
         "page 2 of 3",
         name(73),
         6,
         5,
         name(74)},
        {"Down past the page's last name",
         {key::PGUP, key::END, key::RIGHT, key::RIGHT, key::RIGHT, key::PGDN, key::PGUP},
         "page 1 of 3",
         name(1),
         5,
         65,
         name(55)},
        {"Up past the page's first name",
         {key::PGDN, key::UP},
         "page 1 of 3",
         name(1),
         22,
         65,
         name(72)},
        {"the last page is shorter: PgDn takes its last name",
         {key::PGDN, key::PGDN, key::PGDN},
         "page 3 of 3",
         name(145),
         10,
         5,
         name(150)},
        {"PgUp on the first page stays", {key::PGUP}, "page 1 of 3", name(1), 5, 5, name(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto code : c.codes) keys.pushCode(code);
        EXPECT_THROW(show(), ScriptExhausted);
        EXPECT_EQ(row(23, 63, 78), std::string(16 - c.page.size(), ' ') + c.page);
        EXPECT_EQ(row(5, 5, 9), c.firstOnPage);
        EXPECT_EQ(row(c.row, c.column, c.column + 4), c.highlighted);
        const CellGrid& grid = keys.lastGrid();
        EXPECT_NE(grid.at(c.row, c.column).attr, grid.at(c.row == 5 ? 6 : 5, 5).attr);
    }
    // Down from the last name of page 1 goes on to the first of page 2.
    for (int i = 0; i < 71; ++i) keys.pushCode(key::DOWN);
    keys.pushCode(key::DOWN).pushCode(key::ENTER);
    EXPECT_EQ(show(), LIST_CHOSEN);
    EXPECT_EQ(chosen, name(73));
    // A page whose names end early leaves no name of the page before behind.
    keys.pushCode(key::PGDN).pushCode(key::PGDN);
    EXPECT_THROW(show(), ScriptExhausted);
    EXPECT_EQ(row(11, 5, 9), "     ");
    EXPECT_EQ(row(5, 25, 29), "     ");
}

TEST_F(FileListTest, AFewDocumentsShowNoPageLabel) {
    listedName("one");
    EXPECT_THROW(show(), ScriptExhausted);
    EXPECT_EQ(row(23, 61, 78), std::string(18, ' '));
}

// UTF-8 names show in code page 437 in the grid, below it and on the LOADING line; the files are
// still opened by their exact bytes.
TEST_F(FileListTest, Utf8NamesShowInTheCodePageAndOpenByTheirBytes) {
    const std::string accented = "\xC3\xBCn\xC3\xAF";                       // ünï
    const std::string longer = "caf\xC3\xA9_\xE2\x82\xAC_and_a_long_tail";  // café_€_...
    listedName(accented);
    listedName(longer);
    EXPECT_THROW(show(), ScriptExhausted);
    EXPECT_EQ(row(5, 5, 22), "caf\x82_?_and_a_long~");
    EXPECT_EQ(row(6, 5, 8), "\x81n\x8B ");
    EXPECT_EQ(row(24, 7, 30), "caf\x82_?_and_a_long_tail  ");

    keys.pushCode(key::ENTER);
    EXPECT_EQ(show(), LIST_CHOSEN);
    EXPECT_EQ(chosen, longer);
    EXPECT_EQ(row(3, 25, 55), "LOADING caf\x82_?_and_a_long_tail!");

    keys.pushCode(key::DOWN).pushCode(key::ESC).pushChar('D').pushChar('Y');
    EXPECT_EQ(show(), LIST_DELETED);
    EXPECT_FALSE(fs::exists(accented + ".dat"));
    EXPECT_TRUE(fs::exists(longer + ".dat"));
}

TEST_F(FileListTest, AnEmptyDirectorySaysSoAndOnlyF8AndTheMenuWork) {
    keys.pushCode(key::ENTER).pushCode(key::DOWN).pushCode(key::F8);
    EXPECT_EQ(show(), LIST_CHANGED);
    EXPECT_EQ(row(9, 9, 70), "THERE ARE NO FILES ON THIS DIRECTORY PRESS [ESC] TO CONTINUE. ");
    EXPECT_EQ(context.colourMode(), MODE_BLACK_WHITE);

    keys.pushCode(key::F8);
    EXPECT_EQ(show(), LIST_CHANGED);
    EXPECT_EQ(context.colourMode(), MODE_COLOUR);

    // A monochrome adapter keeps its mode; EXIT from the menu ends the list.
    context.setColourMode(MODE_MONOCHROME);
    keys.pushCode(key::F8).pushCode(key::ESC).pushChar('X');
    EXPECT_EQ(show(), LIST_EXIT);
    EXPECT_EQ(context.colourMode(), MODE_MONOCHROME);
}

TEST_F(FileListTest, BackToIsOfferedOnlyFromTheEditor) {
    listedName("one");
    keys.pushCode(key::ESC).pushChar('B');
    EXPECT_THROW(show(LIST_AT_START), ScriptExhausted);
    EXPECT_EQ(row(1, 31, 40), "QUILLNEST:");

    keys.pushCode(key::ESC).pushChar('B');
    EXPECT_EQ(show(LIST_FROM_EDITOR), LIST_BACK_TO);
}

TEST_F(FileListTest, ChooseModeReturnsAtOnceOnEsc) {
    listedName("one");
    keys.pushCode(key::ESC);
    EXPECT_NE(show(LIST_TO_IMPORT), LIST_CHOSEN);
    EXPECT_NE(row(2).find("[Esc] to escape."), std::string::npos);
}

TEST_F(FileListTest, DeleteRemovesTheHighlightedDocumentAndClosesItWhenOpen) {
    ASSERT_TRUE(create_document_files(files, "alpha"));
    ASSERT_TRUE(create_document_files(files, "beta"));
    RecordStore& store = context.store();
    store.init_store();
    store.set_base_name(OPEN_SLOT, "beta");
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);

    // N keeps everything.
    keys.pushCode(key::DOWN).pushCode(key::ESC).pushChar('D').pushChar('n');
    keys.pushCode(key::ESC).pushChar('X');
    EXPECT_EQ(show(), LIST_EXIT);
    EXPECT_TRUE(fs::exists("beta.dat"));

    keys.pushCode(key::DOWN).pushCode(key::ESC).pushChar('D').pushChar('y');
    EXPECT_EQ(show(), LIST_DELETED);
    EXPECT_FALSE(fs::exists("beta.dat"));
    EXPECT_FALSE(fs::exists("beta.idx"));
    EXPECT_FALSE(store.slot(OPEN_SLOT).isOpen());
    EXPECT_TRUE(document_problems(files, "alpha").empty());
}

TEST_F(FileListTest, ChangeDirectoryListsTheOtherDirectory) {
    fs::create_directory("sub");
    listedName("sub/inner");
    listedName("outer");
    keys.pushCode(key::ESC).pushChar('H').pushText("sub").pushCode(key::ENTER);
    EXPECT_EQ(show(), LIST_CHANGED);
    EXPECT_EQ(context.listDirectory, "sub/");

    keys.pushCode(key::ENTER);
    EXPECT_EQ(show(), LIST_CHOSEN);
    EXPECT_EQ(chosen, "inner");
    EXPECT_EQ(row(5, 5, 9), "inner");

    // An empty line goes back to the current directory; Esc keeps what was there.
    keys.pushCode(key::ESC).pushChar('H').pushCode(key::ESC);
    EXPECT_EQ(show(), LIST_CHANGED);
    EXPECT_EQ(context.listDirectory, "sub/");
    keys.pushCode(key::ESC).pushChar('H');
    for (int i = 0; i < 4; ++i) keys.pushCode(key::BACKSPACE);
    keys.pushCode(key::ENTER);
    EXPECT_EQ(show(), LIST_CHANGED);
    EXPECT_EQ(context.listDirectory, "");
}

// The list on a file system that fails on demand: what a user sees when the directory or an
// index file cannot be looked at.
class FileListFaultTest : public ::testing::Test, public EditorConsole {
  protected:
    FileListFaultTest() {
        for (const char* name : {"alpha.dat", "alpha.idx"}) memory.put(name, {});
    }
    int show() { return show_file_list(context, LIST_AT_START, chosen); }

    MemoryFileSystem memory;
    FaultFileSystem files{memory};
    EditorContext context{console, block, printer, files};
    std::string chosen;
};

TEST_F(FileListFaultTest, ADirectoryThatCannotBeReadSaysSoAndWhy) {
    files.fail(FileCall::LIST_DIRECTORY, 1, EACCES);
    keys.pushCode(key::ENTER);
    EXPECT_THROW(show(), ScriptExhausted);
    EXPECT_EQ(row(9, 9, 60), "THIS DIRECTORY CANNOT BE READ: PERMISSION DENIED    ");
    EXPECT_EQ(row(10, 9, 32), "PRESS [ESC] TO CONTINUE.");

    keys.pushCode(key::ENTER);  // readable again
    EXPECT_EQ(show(), LIST_CHOSEN);
    EXPECT_EQ(chosen, "alpha");
}

TEST_F(FileListFaultTest, ADeleteTheFileSystemRefusesSaysSoAndWhy) {
    files.fail(FileCall::UNLINK, 1, EROFS, FaultFileSystem::Fault::ERROR, true);
    keys.pushCode(key::ESC).pushChar('D').pushChar('Y');
    EXPECT_THROW(show(), ScriptExhausted);
    EXPECT_EQ(row(2, 2, 79),
              messageLineText(" Could not delete alpha: Read-only file system   Press [Enter]",
                              MESSAGE_ENTER));
    EXPECT_TRUE(memory.exists("alpha.dat"));
}

TEST_F(FileListFaultTest, AnIndexFileThatCannotBeLookedAtIsNotOpened) {
    files.fail(FileCall::STAT, 2, EIO);  // after alpha.dat's for the list: alpha.idx's
    keys.pushCode(key::ENTER);
    EXPECT_THROW(show(), ScriptExhausted);
    EXPECT_EQ(row(2, 2, 79), missing_index_line());
    EXPECT_TRUE(chosen.empty());
}

}  // namespace
}  // namespace qn
