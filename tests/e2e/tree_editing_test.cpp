// Tree editing through the real programs: qnstart QN on the demo's sample, a child link made,
// followed and written in, a cross-reference and an empty program link added (the program link
// run through the launcher and back), the child link deleted with its record, CHECK LINKS, and
// the store's checker on the files after every step.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "keys_and_glyphs.h"
#include "pty_session.h"
#include "sample_folder.h"

namespace qn::e2e {
namespace {

class TreeEditingTest : public SampleFolderTest {};

TEST_F(TreeEditingTest, MakeFollowDeleteAndCheckLinksOnARealDocument) {
    PtySession s(qnstart());
    ASSERT_NO_FATAL_FAILURE(open_guide(s));

    ASSERT_NO_FATAL_FAILURE(
        make_child_and_write_in(s, "Welcome", "Made in a pty", [&] { EXPECT_EQ(problems(), ""); }));
    EXPECT_NE(dump().find("Made in a pty"), std::string::npos);

    s.send("\x1bx");  // Alt+X: to where the other path ends, the root
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(XREF) + CHILD + "Welcome")) << s.screenText();
    s.send("\x12");  // Ctrl+R: the TREE menu
    ASSERT_TRUE(s.waitForText("ADD PROGRAM")) << s.screenText();
    s.send("d");
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(XREF) + PROGRAM + CHILD + "Welcome"))
        << s.screenText();
    ASSERT_TRUE(cursor_at(s, 5));
    EXPECT_EQ(problems(), "");

    // The empty command goes through the launcher, which starts the editor again on the link.
    s.send(LEFT);
    ASSERT_TRUE(cursor_at(s, 4));
    const std::size_t before = s.output().size();
    s.send(SHIFT_RIGHT);
    // The editor leaves the alternate screen for the command and comes back.
    ASSERT_TRUE(
        s.waitFor([&] { return s.output().find("\x1b[?1049l", before) != std::string::npos; }));
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(XREF) + PROGRAM + CHILD + "Welcome"))
        << s.screenText();
    ASSERT_TRUE(cursor_at(s, 4)) << s.screenText();

    s.send(RIGHT);
    ASSERT_TRUE(cursor_at(s, 5));
    s.send(
        "\x1b"
        "d");  // Alt+D on the child link
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO DELETE THIS BRANCH")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(XREF) + PROGRAM + "Welcome")) << s.screenText();
    EXPECT_EQ(problems(), "");
    EXPECT_EQ(dump().find("Made in a pty"), std::string::npos);

    s.send("\x06");  // Ctrl+F: the FILE menu
    ASSERT_TRUE(s.waitForText("CHECK LINKS")) << s.screenText();
    s.send("h");
    ASSERT_TRUE(s.waitForText("THERE ARE ENOUGH LINKS!")) << s.screenText();
    s.send("\r");

    ASSERT_NO_FATAL_FAILURE(leave(s));
    EXPECT_EQ(problems(), "");
}

}  // namespace
}  // namespace qn::e2e
