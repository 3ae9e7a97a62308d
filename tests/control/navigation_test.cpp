// Navigation paths driven with keys: following links down and back, the picked link, the two
// paths, program links handed to the launcher and records that are gone.
#include "control/navigation.h"

#include <cstring>

#include "state/navigation_path.h"
#include "state/picked_link.h"
#include "state/picked_link_fields.h"
#include "store/record_store.h"
#include "support/loop_fixture.h"
#include "text/view_state.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// `steps` presses of Right onto a link glyph, then Shift+Right to follow its link.
void push_follow_link(ScriptedBackend& keys, int steps) {
    // Queues steps + 1 keys in all, which matters to the frame numbers in the tests: frame k is
    // the screen while key k is awaited, so it shows the effect of keys 0 to k - 1.
    for (int i = 0; i < steps; ++i) keys.pushCode(key::RIGHT);
    keys.pushShift(key::RIGHT);
}

// Holds a small tree whose glyph positions the tests count on. Keys are queued first and run in
// one go; afterwards the tests read the recorded frames for what was shown and the handoff block
// for the path that was left.
class NavigationTest : public LoopFixture {
  protected:
    // Root: "Top " child glyph " mid " xref glyph " end"; the child holds "Child text", the
    // cross-reference points to a third record holding "Far away".
    void SetUp() override {
        // Both records are children of the root, so `far` can be reached by two links: the
        // cross-reference in the middle and the child glyph that ends the text.
        child = add_record(ROOT_RECORD);
        far = add_record(ROOT_RECORD);
        // The glyphs stand at positions 5, 11 and 17, and the text ends at 18. From position 1
        // four presses of Right reach the first glyph, and six more reach the second. Changing
        // this text shifts the counts in the tests below.
        set_text(ROOT_RECORD,
                 record_text(child_entry(child) + child_entry(far) + xref_entry(far),
                             std::string("Top ") + CHILD + " mid " + XREF + " end " + CHILD));
        set_text(child, record_text("", "Child text"));
        set_text(far, record_text("", "Far away"));
    }

    // A path entry pairs a record number with the link taken from it: a positive ordinal counts
    // child glyphs, a negative one the other link glyphs.
    PathEntry current(int level) const { return block.currentPathEntry(level); }

    RecordNumber child, far;
};

TEST_F(NavigationTest, FollowingAChildLinkAndACrossReferenceComesBackOntoTheirGlyphs) {
    push_follow_link(keys, 4);  // child: level 1
    keys.pushShift(key::LEFT);  // back onto the child glyph
    // The cursor starts from the child glyph at 5 here, so six steps bring it to 11.
    push_follow_link(keys, 6);  // cross-reference
    keys.pushShift(key::LEFT);
    push_exit();
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);

    const auto& frames = backend.framesAtKeys();
    // After the first Shift+Right: the child record at level 1.
    const Frame& inChild = frames[5];
    EXPECT_THAT(window_row(inChild, 1), StartsWith("Child text"));
    EXPECT_THAT(status_row(inChild, 1), HasSubstr("Level:1"));
    EXPECT_EQ(cursor_row(inChild), 1);
    EXPECT_EQ(cursor_position(inChild), 1);
    // Back at the root, the cursor on the child glyph (position 5).
    const Frame& back = frames[6];
    EXPECT_THAT(window_row(back, 1), StartsWith("Top \x01 mid"));
    EXPECT_EQ(cursor_position(back), 5);
    EXPECT_THAT(status_row(back, 1), HasSubstr("Level:ROOT"));

    // Keys 0 to 4 went down, 5 came back, 6 to 11 moved right and 12 followed the link, so frame
    // 13 is the first in the third record.
    const Frame& inFar = frames[13];
    EXPECT_THAT(window_row(inFar, 1), StartsWith("Far away"));
    const Frame& backFromFar = before_exit();
    EXPECT_EQ(cursor_position(backFromFar), 11);
    EXPECT_EQ(block.currentLevel(), 0);
    // Coming back empties the level that was left, but the root's entry still names the link last
    // followed, its first cross-reference.
    EXPECT_EQ(current(0), (PathEntry{1, -1}));
    EXPECT_EQ(current(1), EMPTY_PATH_ENTRY);
    expect_sound();
}

TEST_F(NavigationTest, GoToPickedAndBackReturnsToTheSameCharacter) {
    // The loop clears the pick of a document opened as new; pick once it runs.
    backend.beforeKey = [&](int k) {
        // Key 0 is the first moment at which the loop has finished starting up, so a pick made
        // here is not cleared.
        if (k == 0) context->pickedLink() = PickedLink{ROOT_RECORD, far, -1};
    };
    push_follow_link(keys, 4);  // into the child
    keys.pushCode(key::RIGHT).pushCode(key::RIGHT);
    keys.pushAltLetter('v');    // GO TO PICKED: the root, on its cross-reference
    keys.pushShift(key::LEFT);  // back to the child's third character
    push_exit();
    run_loop();

    // Keys 0 to 4 enter the child, 5 and 6 move the cursor and 7 is Alt+V, so frame 8 shows its
    // result.
    const Frame& atPicked = frame(8);
    EXPECT_THAT(window_row(atPicked, 1), StartsWith("Top \x01 mid \x16"));
    EXPECT_EQ(cursor_position(atPicked), 11);
    // Going to the picked link adds a step to the path instead of replacing it, which is why
    // Shift+Left can undo it: the child was at 1, the root now stands at 2.
    EXPECT_THAT(status_row(atPicked, 1), HasSubstr("Path Length:2"));
    const Frame& back = before_exit();
    EXPECT_THAT(window_row(back, 1), StartsWith("Child text"));
    EXPECT_EQ(cursor_position(back), 3);
    EXPECT_EQ(block.currentLevel(), 1);
    // The step keeps the body offset GO TO PICKED left it at.
    EXPECT_EQ(current(1), (PathEntry{-static_cast<std::int32_t>(child.value), 3}));
    EXPECT_EQ(current(2), EMPTY_PATH_ENTRY);
    expect_sound();
}

TEST_F(NavigationTest, GoToPickedWithNothingPickedStaysPut) {
    keys.pushCode(key::RIGHT).pushAltLetter('v');
    push_exit();
    run_loop();
    // The one Right moved the cursor to 2, and Alt+V left it there.
    EXPECT_EQ(cursor_position(before_exit()), 2);
    EXPECT_EQ(block.currentLevel(), 0);
}

// Each path keeps its own level, offset and column, and F1 swaps them. The column has to be kept
// beside the offset because a cursor right of the line end has no character of its own to return
// to.
TEST_F(NavigationTest, OtherPathTwiceReturnsToTheSameRecordOffsetAndColumn) {
    push_follow_link(keys, 4);  // the child, level 1
    keys.pushCode(key::RIGHT).pushCode(key::RIGHT).pushCode(key::RIGHT);
    keys.pushCode(key::END).pushCode(key::RIGHT).pushCode(key::RIGHT);  // past the line end
    keys.pushCode(key::F1);                                             // the other path: the root
    keys.pushCode(key::RIGHT).pushCode(key::RIGHT);
    keys.pushCode(key::F1);  // back
    push_exit();
    run_loop();

    // Key 11 is the first F1, so this is the root as the other path opens it.
    const Frame& onOther = frame(12);
    EXPECT_THAT(window_row(onOther, 1), StartsWith("Top "));
    EXPECT_EQ(cursor_position(onOther), 1);
    EXPECT_EQ(status_row(onOther, 2).substr(32, 6), "PATH B");
    const Frame& back = before_exit();
    EXPECT_THAT(window_row(back, 1), StartsWith("Child text"));
    // "Child text" has ten characters, so End puts the cursor on 11 and two more steps on 13.
    EXPECT_EQ(cursor_position(back), 13);  // two columns right of the line end
    EXPECT_EQ(status_row(back, 2).substr(32, 6), "      ");
    EXPECT_EQ(block.currentLevel(), 1);
    EXPECT_EQ(block.otherLevel(), 0);
    // Counted from the last character: 13 - 10 = 3.
    EXPECT_EQ(context->cursor().pastEnd, 3);
    EXPECT_EQ(block.otherOffset(), 3);  // the root was left on its third character
    EXPECT_EQ(block.otherColumn(), 3);
    expect_sound();
}

// Keys 0 to 4 enter the child, 5 moves the cursor to its second character, 6 and 7 are F2 answered
// with n, 8 and 9 are F2 answered with y.
TEST_F(NavigationTest, EquatePathsAnsweredNoChangesNothingYesCopiesTheCurrentPath) {
    HandoffBlock before;
    push_follow_link(keys, 4);
    keys.pushCode(key::RIGHT);
    keys.pushCode(key::F2).pushChar('n');
    keys.pushCode(key::F2).pushChar('y');
    push_exit();
    backend.beforeKey = [&](int k) {
        if (k == 6) before = block;  // just before the first F2
        // Key 8 is awaited once the n has been handled, so comparing the whole block byte for byte
        // shows that declining left nothing behind in it.
        if (k == 8) {
            EXPECT_EQ(std::memcmp(before.bytes, block.bytes, sizeof block.bytes), 0);
        }
    };
    run_loop();

    EXPECT_THAT(status_row(frame(7), 2), HasSubstr("DO YOU WANT TO EQUATE PATHS"));
    EXPECT_EQ(block.otherLevel(), 1);
    EXPECT_EQ(block.otherPathEntry(0), current(0));
    EXPECT_EQ(block.otherPathEntry(1), current(1));
    // The level after the last copied one must be empty too, or the other path would seem to go
    // on.
    EXPECT_EQ(block.otherPathEntry(2), EMPTY_PATH_ENTRY);
    EXPECT_EQ(block.currentOffset(), 2);
    EXPECT_EQ(block.otherOffset(), 2);
    EXPECT_EQ(block.currentColumn(), 2);
    EXPECT_EQ(block.otherColumn(), 2);
}

TEST_F(NavigationTest, ShiftArrowsStepBetweenTheLinksOfTheRecord) {
    keys.pushShift(key::DOWN).pushShift(key::DOWN).pushShift(key::DOWN).pushShift(key::DOWN);
    keys.pushShift(key::UP).pushShift(key::UP).pushShift(key::UP);
    push_exit();
    run_loop();
    // Down stops at each glyph and, with none left, at the end of the text, 18; Up then goes back
    // over the same glyphs. Frame i + 1 shows the result of key i.
    const int positions[] = {5, 11, 17, 18, 17, 11, 5};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(cursor_position(frame(i + 1)), positions[i]) << i;
}

// The Right first puts the cursor on an ordinary character, so Shift+Right finds no link there,
// and Shift+Left finds no step to go back to.
TEST_F(NavigationTest, ShiftLeftAtTheRootAndShiftRightOffAGlyphDoNothing) {
    keys.pushCode(key::RIGHT).pushShift(key::LEFT).pushShift(key::RIGHT);
    push_exit();
    run_loop();
    EXPECT_EQ(cursor_position(before_exit()), 2);
    EXPECT_THAT(window_row(before_exit(), 1), StartsWith("Top "));
    EXPECT_EQ(block.currentLevel(), 0);
    EXPECT_EQ(current(0), ROOT_PATH_ENTRY);
}

TEST_F(NavigationTest, AtTheLastPathLevelFollowingAndGoingToThePickedDoNothingAndSayNothing) {
    // Sixty steps down through the root's first child glyph, and the cursor back on it.
    for (int level = 0; level <= MAX_PATH_LEVEL; ++level) block.setCurrentPathEntry(level, {1, 1});
    // Writing the block directly spares sixty real records. The loop must be started with
    // LOOP_START_RESUME below, so that it takes up this path.
    block.setCurrentLevel(MAX_PATH_LEVEL);
    backend.beforeKey = [&](int k) {
        if (k == 0) context->pickedLink() = PickedLink{ROOT_RECORD, far, -1};
    };
    keys.pushShift(key::RIGHT).pushAltLetter('v');
    push_exit();
    EXPECT_EQ(run_loop(LOOP_START_RESUME), LOOP_LEAVE_PROGRAM);

    // Resuming puts the cursor back on the glyph that the last entry names, the first child glyph
    // at 5, so Shift+Right really does stand on a link.
    EXPECT_EQ(cursor_position(frame(0)), 5);
    for (int k : {1, 2}) {
        // Comparing whole grids also proves that no message appeared.
        EXPECT_EQ(frame(k).grid, frame(0).grid) << k;
        EXPECT_EQ(cursor_position(frame(k)), 5) << k;
    }
    EXPECT_THAT(status_row(frame(2), 1), HasSubstr("Path Length:60"));
    EXPECT_EQ(block.currentLevel(), MAX_PATH_LEVEL);
    EXPECT_EQ(current(MAX_PATH_LEVEL), (PathEntry{1, 1}));
    expect_sound();
}

TEST_F(NavigationTest, ACrossReferenceToADeletedRecordShowsItsMessageAndStays) {
    const RecordNumber gone = add_record(child);
    // The link is written while its target exists and the target is deleted afterwards, which
    // leaves a well-formed entry that leads nowhere.
    set_text(child, record_text(xref_entry(gone), std::string("See ") + XREF));
    delete_record(gone);
    push_follow_link(keys, 4);  // the child
    push_follow_link(keys, 4);  // its cross-reference
    keys.pushCode(key::ENTER);  // the message
    push_exit();
    run_loop();

    // The two follows take keys 0 to 9, so the message stands on the screen while key 10, the
    // Enter, is awaited.
    EXPECT_THAT(status_row(frame(10), 2), HasSubstr("X-REF'S RECORD NO LONGER EXISTS"));
    const Frame& after = before_exit();
    EXPECT_THAT(window_row(after, 1), StartsWith("See \x16"));
    EXPECT_EQ(cursor_position(after), 5);
    EXPECT_EQ(block.currentLevel(), 1);
    // The failed step must not stay in the path as a level without a record.
    EXPECT_EQ(current(2), EMPTY_PATH_ENTRY);
    expect_sound();
}

// A child glyph whose entry is missing or holds no usable record number leads nowhere.
class NonfunctionalLinkTest : public NavigationTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(NonfunctionalLinkTest, ShowsItsMessageAndStays) {
    // The parameter is the raw link list, put in front of the body as it stands, so that malformed
    // entries can be tested. "Odd " has four characters, hence four steps to the glyph.
    set_text(child, record_text(GetParam(), std::string("Odd ") + CHILD));
    push_follow_link(keys, 4);
    push_follow_link(keys, 4);
    keys.pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_THAT(status_row(frame(10), 2), HasSubstr("THIS LINK IS NONFUNCTIONAL"));
    EXPECT_EQ(block.currentLevel(), 1);
    EXPECT_EQ(cursor_position(before_exit()), 5);
}

// The limits are those of 32-bit numbers: 99999999999 exceeds 4294967295, the largest unsigned
// value, while 3000000000 is below that but above 2147483647, the largest a signed path entry can
// hold.
INSTANTIATE_TEST_SUITE_P(Entries, NonfunctionalLinkTest,
                         ::testing::Values("",                     // no entry at all
                                           "99999999999\x03\x04",  // beyond 32 bits
                                           "3000000000\x03\x04",   // beyond a path entry
                                           "1x\x03\x04"));         // not digits

// Root -> a -> b -> c, each reached through the child glyph at the start of its body; c holds a
// program link after "Run ".
class ProgramLinkTest : public LoopFixture {
  protected:
    // Each round needs the new record's number before it can write the parent's text, so a record
    // gets its text one round after it is added. That leaves c, the last, without one until
    // set_program writes it.
    void SetUp() override {
        RecordNumber parent = ROOT_RECORD;
        for (RecordNumber* r : {&a, &b, &c}) {
            *r = add_record(parent);
            set_text(parent, record_text(child_entry(*r), std::string(1, CHILD) + " down"));
            parent = *r;
        }
    }
    void set_program(std::string_view command) {
        set_text(c, record_text(program_entry(command), std::string("Run ") + PROGRAM));
    }
    // No Right is needed, since each glyph is the first character of its body, where the cursor
    // starts.
    void push_down_to_c() {
        keys.pushShift(key::RIGHT).pushShift(key::RIGHT).pushShift(key::RIGHT);
    }
    RecordNumber a, b, c;
};

TEST_F(ProgramLinkTest, FollowedAtLevelThreeItComesBackThereOnTheLinkAfterTheCommandRan) {
    set_program("echo hi; ls");
    backend.beforeKey = [&](int k) {
        if (k == 0) context->pickedLink() = PickedLink{a, NO_RECORD, -2};
    };
    push_down_to_c();
    // The insertion moves the cursor to 2 and the program glyph to 6, so four steps still reach
    // it.
    keys.pushChar('Z');  // unsaved: following the link must save it
    push_follow_link(keys, 4);
    // No exit keys are queued: following a program link itself ends the loop.
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);

    // The block is all that the next start has to go on. Its status carries the colour mode to
    // return to, and beside it stand the command, the document, the path and the picked link.
    EXPECT_EQ(block.status(), MODE_COLOUR);
    EXPECT_EQ(block.programCommand(), "echo hi; ls");
    EXPECT_EQ(block.resumeOrdinal(), -1);
    EXPECT_EQ(block.documentName(), DOCUMENT);
    EXPECT_EQ(block.screenMode(), FULL_SCREEN);
    EXPECT_EQ(block.currentLevel(), 3);
    EXPECT_EQ(block.currentPathEntry(3), (PathEntry{static_cast<std::int32_t>(c.value), -1}));
    EXPECT_EQ(block.pickedRecord(), static_cast<std::int32_t>(a.value));
    EXPECT_EQ(block.pickedOrdinal(), -2);
    // The stored text already holds the Z, so the record was saved before the loop ended.
    EXPECT_EQ(text_of(c),
              record_text(program_entry("echo hi; ls"), std::string("ZRun ") + PROGRAM));
    expect_sound();
    // Closed before a second context opens the same document below.
    context->store().close_document(OPEN_SLOT);

    // The launcher ran the command and starts the editor again, which reopens the document.
    ScriptedBackend keys2;
    RecordingBackend backend2{keys2};
    Console console2{backend2};
    test::CapturingPrintDevice device2;
    Printer printer2{console2, device2};
    // Only the block and the files are shared with the first run; screen, keys and printer are
    // new, so whatever comes back must have come through those two.
    EditorContext resumed(console2, block, printer2, files);
    resumed.setColourMode(block.status());
    resumed.pickedLink() = read_picked_link(block);
    resumed.store().init_store();
    // The store must know the document's name before the document can be opened.
    resumed.store().set_base_name(OPEN_SLOT, block.documentName());
    ASSERT_EQ(resumed.store().open_document(OPEN_SLOT), 0);
    resumed.view().documentName = block.documentName();
    keys2.pushCtrlLetter('f').pushChar('x');
    LoopKeptValues kept2;
    EXPECT_EQ(run_command_loop(resumed, LOOP_START_RESUME, kept2), LOOP_LEAVE_PROGRAM);

    const Frame& shown = backend2.framesAtKeys().front();
    EXPECT_THAT(window_row(shown, 1), StartsWith("ZRun \x10"));
    // The cursor returns to the glyph in "ZRun ", one position further than in the text without
    // the Z.
    EXPECT_EQ(cursor_position(shown), 6);
    EXPECT_THAT(status_row(shown, 1), HasSubstr("Level:3"));
    EXPECT_EQ(block.currentLevel(), 3);
    EXPECT_EQ(resumed.pickedLink(), (PickedLink{a, NO_RECORD, -2}));
}

TEST_F(ProgramLinkTest, RecordsGoneWhileAwayShortenThePathToOneThatLoads) {
    set_program("true");
    // The path of a program link followed in c; meanwhile c and b were deleted.
    block.setCurrentLevel(3);
    // Each entry names a record and the link by which the path leaves it: the first child glyph
    // three times, then the program link in c.
    block.setCurrentPathEntry(0, {1, 1});
    block.setCurrentPathEntry(1, {static_cast<std::int32_t>(a.value), 1});
    block.setCurrentPathEntry(2, {static_cast<std::int32_t>(b.value), 1});
    block.setCurrentPathEntry(3, {static_cast<std::int32_t>(c.value), -1});
    delete_record(c);
    delete_record(b);
    set_text(a, record_text("", "gone below"));
    // One Enter for each missing record: the path is shortened a step at a time, first past c and
    // then past b, with a message for each.
    keys.pushCode(key::ENTER).pushCode(key::ENTER);
    push_exit();
    EXPECT_EQ(run_loop(LOOP_START_RESUME), LOOP_LEAVE_PROGRAM);

    EXPECT_THAT(status_row(frame(0), 2), HasSubstr("COULD NOT FIND RECORD"));
    EXPECT_THAT(status_row(frame(1), 2), HasSubstr("COULD NOT FIND RECORD"));
    EXPECT_THAT(window_row(before_exit(), 1), StartsWith("gone below"));
    EXPECT_THAT(status_row(before_exit(), 1), HasSubstr("Path Length:1"));
    EXPECT_EQ(block.currentLevel(), 1);
    EXPECT_EQ(block.currentPathEntry(2), EMPTY_PATH_ENTRY);
    expect_sound();
}

TEST_F(ProgramLinkTest, APathWhoseFirstStepIsGoneFallsBackToTheRoot) {
    block.setCurrentLevel(0);
    // The path's first entry names c instead of the root, so once c is deleted no shorter path is
    // left to try.
    block.setCurrentPathEntry(0, {static_cast<std::int32_t>(c.value), 0});
    delete_record(c);
    // Takes out b's link to the deleted record, so that the soundness check at the end holds.
    set_text(b, record_text("", "no child"));
    keys.pushCode(key::ENTER);
    push_exit();
    EXPECT_EQ(run_loop(LOOP_START_RESUME), LOOP_LEAVE_PROGRAM);
    EXPECT_THAT(status_row(frame(0), 2), HasSubstr("COULD NOT FIND RECORD"));
    EXPECT_THAT(window_row(before_exit(), 1), StartsWith("\x01 down"));
    EXPECT_THAT(status_row(before_exit(), 1), HasSubstr("Level:ROOT"));
    EXPECT_EQ(block.currentLevel(), 0);
    EXPECT_EQ(block.currentPathEntry(0), ROOT_PATH_ENTRY);
    expect_sound();
}

TEST_F(ProgramLinkTest, CopyLinkAtTheDepthLimitIsRefusedWithItsMessage) {
    RecordNumber parent = c;
    // Adds 16 records below c, which is at level 3, and so makes the deepest one level 19.
    for (int depth = 4; depth <= 19; ++depth) {
        const RecordNumber next = add_record(parent);
        set_text(parent, record_text(child_entry(next), std::string(1, CHILD) + " down"));
        parent = next;
    }
    for (int i = 0; i < 19; ++i) keys.pushShift(key::RIGHT);
    keys.pushAltLetter('c').pushCode(key::ENTER);
    push_exit();
    run_loop();
    // Nineteen follows are keys 0 to 18; key 19 is Alt+C, so its message shows in frame 20.
    EXPECT_THAT(status_row(frame(19), 1), HasSubstr("Level:19"));
    EXPECT_THAT(status_row(frame(20), 2), HasSubstr("DEPTH LIMIT NO MORE CHILD LINKS"));
    expect_sound();
}

TEST_F(ProgramLinkTest, ACommandLongerThanTheBlockHoldsIsRefusedNotCut) {
    struct Case {
        std::size_t length;
        bool runs;
    };
    // 129 characters is the longest command accepted and 130 the first refused; 500 is far beyond
    // the limit.
    for (const Case& t : {Case{129, true}, Case{130, false}, Case{500, false}}) {
        SCOPED_TRACE(t.length);
        // All rounds share one block, so the status and command of an earlier round must be
        // cleared, or a refusal could not be told from a leftover.
        block.setStatus(QUIT_STATUS);
        block.setProgramCommand("");
        const std::string command(t.length, 'x');
        set_program(command);
        push_down_to_c();
        push_follow_link(keys, 4);
        // A command that runs ends the loop by itself, and keys queued for it would be left over
        // for the next round.
        if (!t.runs) {
            keys.pushCode(key::ENTER);
            push_exit();
        }
        EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);
        if (t.runs) {
            EXPECT_EQ(block.status(), MODE_COLOUR);
            EXPECT_EQ(block.programCommand(), command);
        } else {
            // The negative index counts back from the end, to the frame in which the message waits
            // for its Enter.
            EXPECT_THAT(status_row(frame(-3), 2), HasSubstr("TOO LONG TO RUN"));
            EXPECT_EQ(block.status(), QUIT_STATUS);
            EXPECT_EQ(block.programCommand(), "");
            // The ordinal 0 shows that no link was recorded as followed from c.
            EXPECT_EQ(block.currentPathEntry(3),
                      (PathEntry{static_cast<std::int32_t>(c.value), 0}));
        }
        expect_sound();
    }
}

}  // namespace
}  // namespace qn::test
