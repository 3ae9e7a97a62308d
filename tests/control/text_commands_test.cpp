// The text commands through their keys and menu items in the command loop: lines and blocks
// carried from one record to another, and find and replace over a branch, checked on the
// stored texts and the screen.
#include "support/loop_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

class TextCommandsTest : public LoopFixture {
  protected:
    void SetUp() override {
        child = add_record(ROOT_RECORD);
        set_text(ROOT_RECORD, record_text(child_entry(child),
                                          std::string("alpha beta ") + CHILD + "\nsecond line"));
        set_text(child, record_text("", "zz\nlast line"));
    }
    std::string body_of(RecordNumber number) {
        return std::string(splitRecordText(text_of(number)).body);
    }
    // From the root's first body byte down the child link.
    void push_follow_child() { keys.pushShift(key::DOWN).pushShift(key::RIGHT); }

    RecordNumber child;
};

TEST_F(TextCommandsTest, ABlockMovedToAnotherRecordLeavesOneAndArrivesInTheOther) {
    keys.pushAltLetter('b');
    for (int i = 0; i < 5; ++i) keys.pushCode(key::RIGHT);
    keys.pushChar('m');  // "alpha " out of the root
    push_follow_child();
    keys.pushAltLetter('a');
    push_exit();
    run_loop();
    EXPECT_EQ(body_of(ROOT_RECORD), std::string("beta ") + CHILD + "\nsecond line");
    EXPECT_EQ(body_of(child), " alpha zz\nlast line");
    expect_sound();
}

TEST_F(TextCommandsTest, ALineDeletedInOneRecordIsUndeletedInAnother) {
    keys.pushCode(key::DOWN).pushAltLetter('l');  // "second line"
    keys.pushCode(key::UP);
    push_follow_child();
    keys.pushCode(key::DOWN).pushAltLetter('u').pushAltLetter('u');
    push_exit();
    run_loop();
    EXPECT_EQ(body_of(ROOT_RECORD), std::string("alpha beta ") + CHILD + "\n");
    EXPECT_EQ(body_of(child), "zz\nsecond line\nsecond line\nlast line");
    EXPECT_EQ(window_row(before_exit(), 2).substr(0, 12), "second line ");
    expect_sound();
}

TEST_F(TextCommandsTest, ALineWithALinkIsNotDeletedAndAnEmptyBlockIsSaid) {
    keys.pushAltLetter('l').pushAltLetter('a').pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_EQ(body_of(ROOT_RECORD), std::string("alpha beta ") + CHILD + "\nsecond line");
    EXPECT_NE(status_row(frame(-3), 2).find("THE BLOCK IS EMPTY!"), std::string::npos);
}

TEST_F(TextCommandsTest, ReplaceOverTheBranchFromTheSearchMenuSavesEveryRecord) {
    keys.pushCtrlLetter('s').pushChar('r');
    keys.pushChar('n').pushChar('b').pushChar('n');  // case, branch, no asking
    keys.pushText("line").pushCode(key::ENTER).pushText("row").pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_EQ(body_of(ROOT_RECORD), std::string("alpha beta ") + CHILD + "\nsecond row");
    EXPECT_EQ(body_of(child), "zz\nlast row");
    EXPECT_EQ(window_row(before_exit(), 1).substr(0, 9), "last row ");  // the walk ended here
    EXPECT_NE(status_row(before_exit(), 1).find("Path Length:1"), std::string::npos);
    expect_sound();
}

}  // namespace
}  // namespace qn::test
