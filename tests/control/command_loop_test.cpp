// The command loop driven with keys: which keys open the ring menu and where, the function keys'
// effect on the screen, typing over capacity, the word keys, and when the record is written.
#include "control/command_loop.h"

#include <cerrno>

#include "store/diagnostics.h"
#include "store/store_error.h"
#include "support/loop_fixture.h"
#include "text/record_text.h"
#include "text/view_state.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class CommandLoopTest : public LoopFixture {
  protected:
    void SetUp() override { set_text(ROOT_RECORD, record_text("", ROOT_BODY)); }

    // The first item of the open pull-down, read from its row.
    static std::string pulldown_row(const Frame& f) { return f.grid.rowText(4); }
    static Cell cell(const Frame& f, int windowRow, int position) {
        return f.grid.at(windowRow + FULL_WINDOW_OFFSET, position + 2);
    }

    static constexpr std::string_view ROOT_BODY = "one two  three\nfour";
};

TEST_F(CommandLoopTest, EscCtrlAndAltKeysOpenTheMenuAtTheirHeadings) {
    keys.pushCode(key::ESC).pushCode(key::ESC);   // 0-1: FILE the first time
    keys.pushCtrlLetter('t').pushCode(key::ESC);  // 2-3: TEXT
    keys.pushCtrlLetter('q').pushCode(key::ESC);  // 4-5: like Esc, the last heading
    keys.pushAltLetter('q');                      // 6: nothing
    keys.pushAltLetter('h').pushCode(key::ESC);   // 7-8: HELP
    keys.pushCtrlLetter('r').pushChar('g');       // 9-10: TREE, an item chosen
    keys.pushCode(key::ESC).pushCode(key::ESC);   // 11-12: TREE again
    push_exit();
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);

    EXPECT_THAT(pulldown_row(frame(1)), HasSubstr("LOAD"));
    EXPECT_THAT(pulldown_row(frame(3)), HasSubstr("EXPORT ASCII"));
    EXPECT_THAT(pulldown_row(frame(5)), HasSubstr("EXPORT ASCII"));
    EXPECT_THAT(window_row(frame(7), 1), StartsWith("one two"));  // Alt+Q drew nothing
    EXPECT_THAT(status_row(frame(7), 1), HasSubstr("QUILLNEST"));
    EXPECT_THAT(pulldown_row(frame(8)), HasSubstr("QUILLNEST"));
    EXPECT_THAT(pulldown_row(frame(10)), HasSubstr("MAKE CHILD LINK"));
    EXPECT_THAT(pulldown_row(frame(12)), HasSubstr("MAKE CHILD LINK"));
    // While the menu is open the cursor's cell is marked; afterwards it is text again.
    EXPECT_EQ(cell(frame(10), 1, 1), (Cell{'o', make_attr(4, 7)}));
    EXPECT_EQ(cell(frame(11), 1, 1), (Cell{'o', make_attr(15, 1)}));
    expect_sound();
}

TEST_F(CommandLoopTest, KeysTypedAheadOfTheLoopAreDiscarded) {
    keys.pushText("abc");
    backend.setTypedAhead(3);
    keys.pushChar('z');
    push_exit();
    run_loop();
    EXPECT_EQ(text_of(ROOT_RECORD), record_text("", std::string("z") + std::string(ROOT_BODY)));
}

TEST_F(CommandLoopTest, TheRecordIsWrittenAtLoadNotOnEveryKey) {
    keys.pushText("xy");
    keys.pushCtrlLetter('f').pushChar('l');  // LOAD
    backend.beforeKey = [&](int k) {
        if (k == 2) {
            EXPECT_EQ(text_of(ROOT_RECORD), record_text("", ROOT_BODY));
        }
    };
    EXPECT_EQ(run_loop(), LOOP_TO_FILE_LIST);
    EXPECT_EQ(text_of(ROOT_RECORD), record_text("", std::string("xy") + std::string(ROOT_BODY)));
    EXPECT_EQ(kept.column, 3);
    EXPECT_EQ(context->view().returnPosition.column, 3);
    expect_sound();
}

TEST_F(CommandLoopTest, CreateInTheFileMenuLeavesLikeLoadWithTheRecordSaved) {
    keys.pushText("new ");
    keys.pushCtrlLetter('f').pushChar('c');  // CREATE
    EXPECT_EQ(run_loop(), LOOP_CREATE);
    EXPECT_EQ(text_of(ROOT_RECORD), record_text("", "new " + std::string(ROOT_BODY)));
    EXPECT_EQ(context->view().returnPosition.column, 5);
    expect_sound();
}

TEST_F(CommandLoopTest, AltSSavesAndExitSavesTooWithoutLeavingTheRecordChanged) {
    keys.pushChar('a').pushAltLetter('s').pushChar('b');
    push_exit();
    backend.beforeKey = [&](int k) {
        if (k == 2) {
            EXPECT_EQ(text_of(ROOT_RECORD), record_text("", "a" + std::string(ROOT_BODY)));
        }
    };
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);
    EXPECT_EQ(text_of(ROOT_RECORD), record_text("", "ab" + std::string(ROOT_BODY)));
    // The saved mark stays on row 1 in red, over the "File: " label (columns 2-7), after the
    // command and while typing goes on; column 1, where "SAVING!" began, is blank again.
    for (int k : {2, 3}) {
        EXPECT_THAT(status_row(frame(k), 1), StartsWith(" FILE: DOC")) << k;
        EXPECT_EQ(frame(k).grid.at(1, 1).attr, make_attr(0, 7)) << k;
        for (int column = 2; column <= 7; ++column)
            EXPECT_EQ(frame(k).grid.at(1, column).attr, make_attr(4, 7)) << k << ":" << column;
        EXPECT_THAT(status_row(frame(k), 2), HasSubstr("[Esc]-To Menu")) << k;
    }
    expect_sound();
}

TEST_F(CommandLoopTest, TheSavedMarkLeavesNoStrayLetterWhenTheLabelIsPaintedAgain) {
    set_text(ROOT_RECORD, record_text(program_entry("ls"), std::string(1, PROGRAM) + " run"));
    keys.pushAltLetter('s');
    keys.pushAltLetter('i').pushCode(key::ESC);  // the program command box repaints the label
    push_exit();
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);
    EXPECT_THAT(status_row(before_exit(), 1), StartsWith(" File: DOC"));
}

TEST_F(CommandLoopTest, ASaveThatCannotOpenTheDocumentAgainEndsTheRunAtOnce) {
    // The files are written, but the slot is closed when the document cannot be opened again:
    // letting the user type on would lose everything typed after it at the next save. The
    // message that tells where the text was kept waits for Enter.
    keys.pushChar('a').pushAltLetter('s').pushCode(key::ENTER).pushChar('b');
    push_exit();
    backend.beforeKey = [&](int k) {
        if (k == 1) files.unlink(std::string(DOCUMENT) + ".idx");  // taken away meanwhile
    };
    try {
        run_loop();
        ADD_FAILURE() << "the loop went on with the document closed";
    } catch (const StoreFatalError& e) {
        EXPECT_EQ(e.diagnostic(), diag::OPEN_AGAIN);
        EXPECT_EQ(e.error(), ENOENT);
    }
    EXPECT_EQ(keys.keysLeft(), 3u) << "keys were read after the failed save";
    EXPECT_THAT(frame(-1).grid.rowText(2), HasSubstr("TEXT IN doc.rescue-1.txt"));
}

TEST_F(CommandLoopTest, OverCapacityTypingIsIgnoredWhileBackspaceAndDelStillDelete) {
    // 15002 bytes with the body mark and the end mark: two over capacity.
    std::string body;
    for (int i = 0; i < 200; ++i) body += std::string(74, 'a') + "\n";
    body.back() = 'a';
    set_text(ROOT_RECORD, record_text("", body));
    keys.pushCode(key::END);
    keys.pushChar('x').pushChar('X').pushChar('Q', KIND_SHIFT).pushChar('5');  // all refused
    keys.pushCode(key::ENTER).pushCode(key::TAB);
    keys.pushCode(key::HOME).pushCode(key::DEL);       // Del still deletes
    keys.pushCode(key::END).pushCode(key::BACKSPACE);  // now exactly at capacity
    keys.pushChar('y');
    push_exit();
    run_loop();

    EXPECT_THAT(status_row(frame(1), 2), HasSubstr("WARNING: SIZE LIMIT"));
    std::string expected = body;
    expected.replace(72, 2, "y");
    EXPECT_EQ(text_of(ROOT_RECORD), record_text("", expected));
    expect_sound();
}

TEST_F(CommandLoopTest, F3HidesAndShowsTheStatusLine) {
    keys.pushCode(key::F3).pushCode(key::F3);
    push_exit();
    run_loop();
    EXPECT_THAT(status_row(frame(0), 1), HasSubstr("File: DOC"));
    EXPECT_EQ(status_row(frame(1), 1).substr(0, 79), std::string(79, ' '));
    EXPECT_EQ(status_row(frame(1), 2).substr(0, 79), std::string(79, ' '));
    EXPECT_EQ(frame(1).grid.at(1, 8).attr >> 4, 7);  // a grey bar
    EXPECT_THAT(status_row(frame(2), 1), HasSubstr("File: DOC"));
    EXPECT_THAT(status_row(frame(2), 1), HasSubstr("Level:ROOT"));
    EXPECT_THAT(status_row(frame(2), 2), HasSubstr("[Esc]-To Menu"));
    EXPECT_EQ(block.statusLineShown(), 1);
}

TEST_F(CommandLoopTest, F8TogglesColourAndBlackAndWhite) {
    keys.pushCode(key::F8).pushCode(key::F8);
    push_exit();
    run_loop();
    EXPECT_EQ(cell(frame(0), 1, 1).attr, make_attr(15, 1));
    EXPECT_EQ(cell(frame(1), 1, 1).ch, 'o');
    EXPECT_EQ(cell(frame(1), 1, 1).attr >> 4, 0);  // no blue in black and white
    EXPECT_EQ(cell(frame(2), 1, 1).attr, make_attr(15, 1));
    EXPECT_EQ(context->colourMode(), MODE_COLOUR);
}

TEST_F(CommandLoopTest, F8OnAMonochromeAdapterChangesNothing) {
    context->setColourMode(MODE_MONOCHROME);
    keys.pushCode(key::F8);
    push_exit();
    run_loop();
    EXPECT_EQ(frame(0).grid, frame(1).grid);
    EXPECT_EQ(context->colourMode(), MODE_MONOCHROME);
}

TEST_F(CommandLoopTest, F4SwitchesToHalfScreenAndBack) {
    keys.pushCode(key::F4).pushCode(key::F4);
    push_exit();
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);
    EXPECT_THAT(frame(0).grid.rowText(3, 3, 78), StartsWith("one two"));
    EXPECT_THAT(frame(1).grid.rowText(9, 3, 78), StartsWith("one two"));
    EXPECT_EQ(frame(1).grid.at(3, 3).attr >> 4, 3);  // the root's glimpse: cyan rows
    EXPECT_EQ(frame(1).cursor.row, 9);
    EXPECT_THAT(frame(2).grid.rowText(3, 3, 78), StartsWith("one two"));
    EXPECT_EQ(block.screenMode(), FULL_SCREEN);
}

TEST_F(CommandLoopTest, HalfScreenSurvivesTheEndOfTheLoop) {
    keys.pushCode(key::F4);
    push_exit();
    run_loop();
    EXPECT_EQ(block.screenMode(), HALF_SCREEN);
}

TEST_F(CommandLoopTest, CtrlArrowsMoveByWordsAcrossLineEnds) {
    keys.pushCtrl(key::CTRL_RIGHT).pushCtrl(key::CTRL_RIGHT).pushCtrl(key::CTRL_RIGHT);
    keys.pushCtrl(key::CTRL_RIGHT);
    keys.pushCtrl(key::CTRL_LEFT).pushCtrl(key::CTRL_LEFT).pushCtrl(key::CTRL_LEFT);
    keys.pushCtrl(key::CTRL_LEFT);
    push_exit();
    run_loop();
    struct Place {
        int row, position;
    };
    const Place places[] = {{1, 5}, {1, 10}, {1, 15}, {2, 1}, {1, 15}, {1, 10}, {1, 5}, {1, 1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cursor_row(frame(i + 1)), places[i].row) << i;
        EXPECT_EQ(cursor_position(frame(i + 1)), places[i].position) << i;
    }
}

TEST_F(CommandLoopTest, ShiftDelDeletesAWordThenARunOfSpaces) {
    keys.pushCtrl(key::CTRL_RIGHT).pushShift(key::DEL).pushShift(key::DEL);
    push_exit();
    run_loop();
    EXPECT_THAT(window_row(frame(2), 1), StartsWith("one   three "));
    EXPECT_THAT(window_row(before_exit(), 1), StartsWith("one three "));
    EXPECT_EQ(text_of(ROOT_RECORD), record_text("", "one three\nfour"));
}

TEST_F(CommandLoopTest, ShiftDelOnALineEndJoinsTheLinesAndOnAGlyphDoesNothing) {
    set_text(ROOT_RECORD, record_text(xref_entry(ROOT_RECORD), std::string("ab") + XREF + "\ncd"));
    keys.pushCode(key::END).pushShift(key::DEL);  // joins "cd"
    keys.pushCode(key::HOME).pushCode(key::RIGHT).pushCode(key::RIGHT).pushShift(key::DEL);
    push_exit();
    run_loop();
    EXPECT_EQ(text_of(ROOT_RECORD),
              record_text(xref_entry(ROOT_RECORD), std::string("ab") + XREF + " cd"));
    expect_sound();
}

TEST_F(CommandLoopTest, F10AndShiftHomeGoToTheStartShiftEndAndShiftF10ToTheEnd) {
    keys.pushShift(key::END).pushCode(key::F10).pushShift(key::SHIFT_F10).pushShift(key::HOME);
    push_exit();
    run_loop();
    EXPECT_EQ(cursor_row(frame(1)), 2);
    EXPECT_EQ(cursor_position(frame(1)), 5);
    EXPECT_EQ(cursor_position(frame(2)), 1);
    EXPECT_EQ(cursor_row(frame(3)), 2);
    EXPECT_EQ(cursor_row(frame(4)), 1);
    EXPECT_EQ(cursor_position(frame(4)), 1);
}

TEST_F(CommandLoopTest, TheGaugeIsDrawnWhenTheLoopStarts) {
    push_exit();
    run_loop();
    // A short record fills no cell: the whole bar is in the empty cells' cyan.
    EXPECT_EQ(frame(0).grid.at(25, 80).attr >> 4, 3);
    EXPECT_EQ(frame(0).grid.at(3, 80).attr >> 4, 3);
}

}  // namespace
}  // namespace qn::test
