/*
 * Drives the real programs in pseudo-terminals, both to prepare and inspect a document on disk and
 * to walk through an editor session. The fixture's methods run a helper program to its end and
 * turn its exit status or output into a result. The free functions take a session that is already
 * running and wait for the expected screen before sending the next key, going from open_guide
 * through edits to leave. A failed ASSERT returns only from the function it stands in, so callers
 * have to check for fatal failures themselves.
 */
#include "sample_folder.h"

#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

#include "keys_and_glyphs.h"

namespace qn::e2e {

namespace {

// A nullopt, from a wait whose guard ran out, counts as failure, and so does an end by signal.
bool exited_zero(const std::optional<int>& status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace

void SampleFolderTest::make_sample() {
    std::filesystem::remove(dir / "guide.dat");
    std::filesystem::remove(dir / "guide.idx");
    PtySession maker(SessionOptions({program_path("qn_demo_maker"), (dir / "guide").string()}));
    const auto made = maker.waitExit();
    ASSERT_TRUE(exited_zero(made)) << maker.output();
}

SessionOptions SampleFolderTest::qnstart() const {
    SessionOptions o({program_path("qnstart"), "QN"});
    o.cwd = dir.string();
    return o;
}

std::string SampleFolderTest::problems(const std::string& name) const {
    return checker_problems(name) + layout_problems(name, false);
}

std::string SampleFolderTest::checker_problems(const std::string& name) const {
    PtySession check(SessionOptions({program_path("qndoc"), "check", (dir / name).string()}));
    if (exited_zero(check.waitExit())) return "";
    return check.output();
}

std::string SampleFolderTest::layout_problems(const std::string& name, bool foreign) const {
#ifdef QN_LAYOUT_VERIFY
    std::vector<std::string> command{QN_PYTHON3, QN_LAYOUT_VERIFY, (dir / name).string()};
    // Index 2 lies between script and document, giving: python, script, --foreign, path.
    if (foreign) command.insert(command.begin() + 2, "--foreign");
    PtySession verify{SessionOptions(std::move(command))};
    if (exited_zero(verify.waitExit())) return "";
    return verify.output();
#else
    (void)name;
    (void)foreign;
    return "";
#endif
}

std::string SampleFolderTest::dump(const std::string& name) const {
    PtySession d(SessionOptions({program_path("qndoc"), "dump", (dir / name).string()}));
    // The wait also collects the output. The exit status is not looked at, so a failed dump
    // returns whatever it printed.
    d.waitExit();
    return d.output();
}

void open_guide(PtySession& s) {
    ASSERT_TRUE(s.waitForTextAt(5, 5, "guide")) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForText("Welcome to Quillnest")) << s.screenText();
}

bool cursor_at(PtySession& s, int column) {
    return s.waitFor([&] { return s.cursor().row == 3 && s.cursor().column == column; });
}

void make_child_and_write_in(PtySession& s, const std::string& firstWord, const std::string& typed,
                             const std::function<void()>& afterMade) {
    s.send("\x1bm");  // Alt+M at the body's start: a child link and its record
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(CHILD) + firstWord)) << s.screenText();
    ASSERT_TRUE(cursor_at(s, 4));
    afterMade();
    // The new glyph is at column 3 and the cursor after it at 4, so one step left puts it on the
    // link to follow.
    s.send(LEFT);
    ASSERT_TRUE(cursor_at(s, 3));
    s.send(SHIFT_RIGHT);
    // Level:1 in the top row shows that the child is open before anything is typed.
    ASSERT_TRUE(s.waitFor([&] { return s.rowText(1).find("Level:1") != std::string::npos; }))
        << s.screenText();
    s.send(typed);
    ASSERT_TRUE(s.waitForTextAt(3, 3, typed)) << s.screenText();
    s.send(SHIFT_LEFT);  // leaving the record saves it
    ASSERT_TRUE(s.waitForTextAt(3, 3, std::string(CHILD) + firstWord)) << s.screenText();
    ASSERT_TRUE(cursor_at(s, 3));
}

void leave(PtySession& s) {
    s.send("\x06");  // Ctrl+F: the ring menu at FILE, wherever Esc last left it; X is EXIT
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send("x");
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    // Ends here when the guard ran out, since restoreProblems() is meant for a program that has
    // exited.
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(exited_zero(status));
    EXPECT_EQ(s.restoreProblems(), "");
}

}  // namespace qn::e2e
