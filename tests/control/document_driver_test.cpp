#include "control/document_driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "screen/message_line.h"
#include "state/handoff_block.h"
#include "store/record_store.h"
#include "support/editor_fixture.h"
#include "tests/support/file_bytes.h"
#include "text/current_record.h"
#include "text/cursor_state.h"
#include "text/view_state.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

using test::file_bytes;

// What the driver handed the command loop on one run.
struct LoopRun {
    LoopStartMode startMode;
    std::string document;  // "" when OPEN_SLOT was closed
    int currentLevel;
    int keptMode;
    bool returnPending;
};

class DocumentDriverTest : public ::testing::Test, public EditorFixture {
  protected:
    void SetUp() override {
        block.setStatusLineShown(1);
        // The list shows these by name with alpha highlighted first, so Enter alone opens alpha
        // and Down, Enter opens beta.
        ASSERT_TRUE(create_document_files(files, "alpha"));
        ASSERT_TRUE(create_document_files(files, "beta"));
    }

    // Runs the driver with a stand-in loop that returns `results` in turn (then leaves).
    void drive(std::deque<LoopResult> results, int mode = DRIVER_FILE_LIST, bool resumed = false) {
        CommandLoop loop = [&](EditorContext& c, LoopStartMode startMode, LoopKeptValues& kept) {
            const DocumentSlot& slot = c.store().slot(OPEN_SLOT);
            // As the real loop does, the record shown is in the edit buffer.
            if (slot.isOpen() && c.store().load_record(OPEN_SLOT, ROOT_RECORD, c.record()) == 0)
                loadForEditing(c.buffer(), c.record());
            runs.push_back({startMode, slot.isOpen() ? slot.baseName : "", block.currentLevel(),
                            kept.mode, c.view().returnPosition.pending()});
            kept.mode = OVERWRITE_MODE;  // the loop hands back what it changed
            c.view().returnPosition = {4, 7};
            block.setCurrentLevel(2);
            LoopResult result = LOOP_LEAVE_PROGRAM;
            if (!results.empty()) {
                result = results.front();
                results.pop_front();
            }
            return result;
        };
        run_document_driver(context, mode, resumed, loop);
        // Neither check is reached when the key script runs dry, since the exception has already
        // left drive().
        EXPECT_EQ(keys.keysLeft(), 0u);
        EXPECT_FALSE(context.store().slot(OPEN_SLOT).isOpen()) << "the driver ends closed";
    }
    void menu(char letter) { keys.pushCode(key::ESC).pushChar(letter); }

    std::vector<LoopRun> runs;
};

TEST_F(DocumentDriverTest, ExitRightAfterStartTouchesNoDocument) {
    const std::string before = file_bytes("alpha.idx") + file_bytes("alpha.dat");
    menu('X');
    drive({});
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(file_bytes("alpha.idx") + file_bytes("alpha.dat"), before);
}

TEST_F(DocumentDriverTest, AChosenDocumentIsEditedAsNewAndBackToContinuesIt) {
    keys.pushCode(key::DOWN).pushCode(key::ENTER);  // beta
    menu('B');
    // The first result goes back to the list, where Esc and B are read; the second ends the
    // program.
    drive({LOOP_TO_FILE_LIST, LOOP_LEAVE_PROGRAM});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].startMode, LOOP_START_NEW);
    EXPECT_EQ(runs[0].document, "beta");
    EXPECT_EQ(runs[0].currentLevel, 0);
    EXPECT_EQ(runs[0].keptMode, INSERT_MODE);
    EXPECT_FALSE(runs[0].returnPending);
    // BACK TO: the same document, the kept values and the path as the loop left them, and the
    // place it left marked for the loop's enterRecord.
    EXPECT_EQ(runs[1].startMode, LOOP_START_RESUME);
    EXPECT_EQ(runs[1].document, "beta");
    EXPECT_EQ(runs[1].currentLevel, 2);
    EXPECT_EQ(runs[1].keptMode, OVERWRITE_MODE);
    EXPECT_TRUE(runs[1].returnPending);
    EXPECT_EQ(context.view().returnPosition.lineNumber, 4);
    EXPECT_EQ(context.documentName, "beta");
}

TEST_F(DocumentDriverTest, ChoosingAnotherDocumentClosesTheFirstAndStartsAtTheRoot) {
    keys.pushCode(key::ENTER);                      // alpha
    keys.pushCode(key::DOWN).pushCode(key::ENTER);  // then beta
    drive({LOOP_TO_FILE_LIST, LOOP_LEAVE_PROGRAM});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].document, "alpha");
    EXPECT_EQ(runs[1].document, "beta");
    EXPECT_EQ(runs[1].startMode, LOOP_START_NEW);
    // The first run left level 2 and overwrite mode; 0 and insert mode here show that both were
    // reset.
    EXPECT_EQ(runs[1].currentLevel, 0);
    EXPECT_EQ(runs[1].keptMode, INSERT_MODE);
}

TEST_F(DocumentDriverTest, ADocumentThatCannotBeOpenedIsReportedAndTheListComesBack) {
    std::ofstream("alpha.idx", std::ios::trunc) << "not an index";
    keys.pushCode(key::ENTER);
    // No key answers the message, so the script ends while it is still on row 2.
    EXPECT_THROW(drive({}), ScriptExhausted);
    EXPECT_NE(row(2).find("COULD NOT OPEN ALPHA"), std::string::npos) << row(2);

    runs.clear();
    keys.pushCode(key::ENTER).pushCode(key::ENTER);  // alpha, the message
    keys.pushCode(key::ENTER).pushCode(key::ENTER);  // alpha again, the message again
    menu('X');
    drive({});
    EXPECT_TRUE(runs.empty()) << "the loop never runs on a closed slot";
}

TEST_F(DocumentDriverTest, AnOpenFailureLongerThanTheLineKeepsItsKeyName) {
    const std::string name = "junk-with-a-name-that-runs-on-past-the-line";
    std::ofstream(name + ".dat", std::ios::binary) << std::string(100, 'j');
    std::ofstream(name + ".idx", std::ios::binary) << std::string(100, 'j');
    // alpha and beta come before junk in the list, hence two Downs.
    keys.pushCode(key::DOWN).pushCode(key::DOWN).pushCode(key::ENTER);
    EXPECT_THROW(drive({}), ScriptExhausted);
    // Columns 2 to 22 hold 21 characters: 15 for the fixed words and blanks, then the first 6 of
    // the name. The key name takes the last 14 columns, so what is cut is the text between.
    EXPECT_EQ(row(2, 2, 22), "COULD NOT OPEN JUNK-W");
    EXPECT_EQ(row(2, 66, 79), " PRESS [ENTER]");
}

// A pipe by a document's name (put there by a program link's command, say) is no document:
// its first read would fail and end the run, and the checker would wait on it for a writer.
TEST_F(DocumentDriverTest, AResumedDocumentWhoseFileIsAPipeIsReportedAndTheListComesBack) {
    for (const char* file : {"alpha.idx", "alpha.dat"}) {
        SCOPED_TRACE(file);
        fs::remove(file);
        ASSERT_EQ(mkfifo(file, 0600), 0);
        context.documentName = "alpha";
        // Resuming takes the name from context.documentName and opens it without asking the list,
        // so no key is needed to reach the message.
        EXPECT_THROW(drive({}, DRIVER_RESUME, true), ScriptExhausted);
        EXPECT_NE(row(2).find("COULD NOT OPEN ALPHA"), std::string::npos) << row(2);
        EXPECT_NE(row(2).find("NOT A REGULAR FILE"), std::string::npos) << row(2);
        EXPECT_FALSE(document_problems(files, "alpha").empty());

        // Both files go, pipe and regular, so that the second round starts from a whole document
        // and makes only alpha.dat a pipe.
        fs::remove("alpha.idx");
        fs::remove("alpha.dat");
        ASSERT_TRUE(create_document_files(files, "alpha"));
    }
}

TEST_F(DocumentDriverTest, CreateMakesADocumentAndEditsItAsNew) {
    menu('C');
    keys.pushText("fresh.txt").pushCode(key::ENTER);
    drive({LOOP_LEAVE_PROGRAM});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].document, "fresh");
    EXPECT_EQ(runs[0].startMode, LOOP_START_NEW);
    EXPECT_EQ(runs[0].currentLevel, 0);
    EXPECT_TRUE(document_problems(files, "fresh").empty());
}

TEST_F(DocumentDriverTest, CreateLeftWithEscReopensTheDocumentJustLeft) {
    keys.pushCode(key::DOWN).pushCode(key::ENTER);  // beta
    menu('C');
    keys.pushCode(key::ESC);  // no name after all
    menu('B');
    drive({LOOP_TO_FILE_LIST, LOOP_LEAVE_PROGRAM});
    ASSERT_EQ(runs.size(), 2u);
    // Giving up the name must leave beta resumable; a fresh start would give LOOP_START_NEW.
    EXPECT_EQ(runs[1].startMode, LOOP_START_RESUME);
    EXPECT_EQ(runs[1].document, "beta");
    EXPECT_TRUE(document_problems(files, "beta").empty());
}

TEST_F(DocumentDriverTest, CreateFromTheEditorAsksForANameAtOnce) {
    keys.pushCode(key::ENTER);  // alpha
    // No menu key precedes the name: after LOOP_CREATE the prompt is already waiting for it.
    keys.pushText("second").pushCode(key::ENTER);
    drive({LOOP_CREATE, LOOP_LEAVE_PROGRAM});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].document, "second");
    EXPECT_EQ(runs[1].startMode, LOOP_START_NEW);
    EXPECT_EQ(runs[1].currentLevel, 0);
    EXPECT_TRUE(document_problems(files, "second").empty());
    EXPECT_TRUE(document_problems(files, "alpha").empty());
}

TEST_F(DocumentDriverTest, CreateFromTheEditorGivenUpLeavesBackToTheDocumentJustLeft) {
    keys.pushCode(key::DOWN).pushCode(key::ENTER);  // beta
    keys.pushCode(key::ESC);                        // no name after all: the list
    menu('B');
    drive({LOOP_CREATE, LOOP_LEAVE_PROGRAM});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].document, "beta");
    EXPECT_EQ(runs[1].startMode, LOOP_START_RESUME);
    EXPECT_EQ(runs[1].currentLevel, 2);
    EXPECT_TRUE(runs[1].returnPending);
}

TEST_F(DocumentDriverTest, ChangingTheDirectoryOrHelpNoLongerOffersBackTo) {
    keys.pushCode(key::ENTER);
    menu('H');
    keys.pushCode(key::ENTER);  // the same directory again
    menu('B');                  // not offered any more: the list goes on
    menu('X');
    drive({LOOP_TO_FILE_LIST});
    // Had BACK TO still worked, a second run would have left the program with Esc and X unread: 2
    // runs, 2 keys left.
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(DocumentDriverTest, HelpFromTheListIsShownAndBackToIsNoLongerOffered) {
    // The viewer is pointed at the source tree's menu directory, so that it has help text to show
    // before Esc leaves it.
    context.helpSearchList = {fs::path(QN_SOURCE_DIR) / "menu"};
    keys.pushCode(key::ENTER);
    keys.pushCtrlLetter('h').pushCode(key::ENTER);  // HELP, its first item
    keys.pushCode(key::ESC);                        // leaves the help viewer
    menu('B');
    menu('X');
    drive({LOOP_TO_FILE_LIST});
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(DocumentDriverTest, ALongNameOpensByItsFullName) {
    ASSERT_TRUE(create_document_files(files, "a_document_with_a_long_name"));
    // The underscore sorts ahead of l, so this name precedes alpha and Enter alone picks it. Its
    // 27 characters show that the 12 kept from a typed name do not limit what the list opens.
    keys.pushCode(key::ENTER);
    drive({LOOP_LEAVE_PROGRAM});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].document, "a_document_with_a_long_name");
}

TEST_F(DocumentDriverTest, DeletingTheOpenDocumentClosesItAndBackToIsGone) {
    keys.pushCode(key::ENTER);  // alpha
    menu('D');
    // The y confirms the deletion. With no document left to go back to, B starts no run and X ends
    // the driver.
    keys.pushChar('y');
    menu('B');
    menu('X');
    drive({LOOP_TO_FILE_LIST});
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_FALSE(fs::exists("alpha.dat"));
    EXPECT_TRUE(document_problems(files, "beta").empty());
}

TEST_F(DocumentDriverTest, AResumedStartContinuesInTheNamedDocument) {
    context.documentName = "beta";
    block.setCurrentLevel(3);
    drive({LOOP_LEAVE_PROGRAM}, DRIVER_RESUME, true);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].startMode, LOOP_START_RESUME);
    EXPECT_EQ(runs[0].document, "beta");
    // The 3 set before the start reaches the loop unchanged, where a newly chosen document would
    // get 0.
    EXPECT_EQ(runs[0].currentLevel, 3);
    EXPECT_EQ(block.documentName(), "beta");
}

TEST_F(DocumentDriverTest, AResumedStartWhoseDocumentIsGoneSaysSoAndShowsTheList) {
    context.documentName = "gone";
    block.setCurrentLevel(3);
    EXPECT_THROW(drive({}, DRIVER_RESUME, true), ScriptExhausted);
    EXPECT_NE(row(2).find("COULD NOT OPEN GONE"), std::string::npos) << row(2);

    keys.pushCode(key::ENTER);  // the message
    // This time Enter clears the message and the script runs dry in the list itself, whose first
    // name stands on row 5.
    EXPECT_THROW(drive({}, DRIVER_RESUME, true), ScriptExhausted);
    EXPECT_EQ(row(5, 5, 9), "alpha");
    EXPECT_TRUE(runs.empty()) << "the loop never runs on a closed slot";
}

}  // namespace
}  // namespace qn
