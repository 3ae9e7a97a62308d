// EXPORT ASCII and IMPORT RECORD in the real editor: the demo's root goes out to a text file
// and comes back into the record, in front of the cursor's line.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_session.h"
#include "sample_folder.h"
#include "tests/support/file_bytes.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

using test::file_bytes;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using AsciiExchangeEndToEnd = SampleFolderTest;

TEST_F(AsciiExchangeEndToEnd, TheRootGoesToATextFileAndComesBack) {
    PtySession s(qnstart());
    ASSERT_NO_FATAL_FAILURE(open_guide(s));

    s.send("\x14");  // Ctrl+T: the TEXT menu; E is EXPORT ASCII
    ASSERT_TRUE(s.waitForText("EXPORT ASCII")) << s.screenText();
    s.send("e");
    ASSERT_TRUE(s.waitForText("EXPORT TO ASCII FILE")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("TYPE FILE NAME")) << s.screenText();
    s.send("root.txt\r");
    ASSERT_TRUE(s.waitForText("EXPORTING TO ASCII FILE COMPLETE")) << s.screenText();
    s.send("\r");
    const std::string exported = file_bytes(dir / "root.txt");
    EXPECT_EQ(exported.rfind("Welcome to Quillnest.", 0), 0u) << exported;
    EXPECT_NE(exported.find("\r\no Getting started"), std::string::npos) << "glyphs as characters";
    EXPECT_EQ(exported.substr(exported.size() - 3), "\r\n\x1a");

    s.send("\x14");  // I is IMPORT RECORD
    ASSERT_TRUE(s.waitForText("IMPORT RECORD")) << s.screenText();
    s.send("i");
    ASSERT_TRUE(s.waitForText("IMPORT TEXT FILE TO CURRENT RECORD")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForText("TYPE FILE TO INPUT")) << s.screenText();
    s.send("root.txt\r");
    ASSERT_TRUE(s.waitForText("1000 BYTES DEEP")) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForText("TEXT IMPORTING COMPLETE")) << s.screenText();
    s.send("\r");
    // An empty line, the file's lines, then the cursor's line: the record's first.
    ASSERT_TRUE(s.waitForTextAt(4, 3, "Welcome to Quillnest.")) << s.screenText();
    s.send("\x1bs");  // Alt+S: SAVE
    ASSERT_TRUE(s.waitFor([&] { return count(dump(), "Welcome to Quillnest.") == 2; }))
        << s.screenText();

    // EXIT through Ctrl+F in the open menu, which goes to FILE from any heading.
    s.send("\x1b");
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send("\x06x");
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
}  // namespace qn::e2e
