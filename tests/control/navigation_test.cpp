// Navigation paths driven with keys: following links down and back, the picked link, the two
// paths, program links handed to the launcher and records that are gone.
#include "control/navigation.h"

#include "control/navigation_path.h"
#include "control/picked_link.h"
#include "control/picked_link_fields.h"
#include "support/loop_fixture.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class NavigationTest : public LoopFixture {
  protected:
    // Root: "Top " child glyph " mid " xref glyph " end"; the child holds "Child text", the
    // cross-reference points to a third record holding "Far away".
    void SetUp() override {
        child = add_record(ROOT_RECORD);
        far = add_record(ROOT_RECORD);
        set_text(ROOT_RECORD,
                 record_text(child_entry(child) + child_entry(far) + xref_entry(far),
                             std::string("Top ") + CHILD + " mid " + XREF + " end " + CHILD));
        set_text(child, record_text("", "Child text"));
        set_text(far, record_text("", "Far away"));
    }

    PathEntry current(int level) const { return block.currentPathEntry(level); }

    RecordNumber child, far;
};

TEST_F(NavigationTest, FollowingAChildLinkAndACrossReferenceComesBackOntoTheirGlyphs) {
    keys.pushCode(key::RIGHT).pushCode(key::RIGHT).pushCode(key::RIGHT).pushCode(key::RIGHT);
    keys.pushShift(key::RIGHT);  // child: level 1
    keys.pushShift(key::LEFT);   // back onto the child glyph
    for (int i = 0; i < 6; ++i) keys.pushCode(key::RIGHT);
    keys.pushShift(key::RIGHT);  // cross-reference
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

    const Frame& inFar = frames[13];
    EXPECT_THAT(window_row(inFar, 1), StartsWith("Far away"));
    const Frame& backFromFar = before_exit();
    EXPECT_EQ(cursor_position(backFromFar), 11);
    EXPECT_EQ(block.currentLevel(), 0);
    EXPECT_EQ(current(0), (PathEntry{1, -1}));
    EXPECT_EQ(current(1), EMPTY_PATH_ENTRY);
    expect_sound();
}

}  // namespace
}  // namespace qn::test
