// EXPORT ASCII and IMPORT RECORD in the real editor: the demo's root goes out to a text file
// and comes back into the record, in front of the cursor's line.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pty_session.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(AsciiExchangeEndToEnd, TheRootGoesToATextFileAndComesBack) {
    std::string pattern = (fs::temp_directory_path() / "qn-ascii-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    PtySession maker(SessionOptions({program_path("qn_demo_maker"), (dir / "guide").string()}));
    ASSERT_TRUE(maker.waitExit());

    SessionOptions o({program_path("qnstart"), "QN"});
    o.cwd = dir.string();
    PtySession s(o);
    ASSERT_TRUE(s.waitForTextAt(5, 5, "guide")) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForText("Welcome to Quillnest")) << s.screenText();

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
    const auto dumped = [&] {
        PtySession dump(SessionOptions({program_path("qndoc"), "dump", (dir / "guide").string()}));
        dump.waitExit();
        return dump.output();
    };
    ASSERT_TRUE(s.waitFor([&] { return count(dumped(), "Welcome to Quillnest.") == 2; }))
        << s.screenText();

    s.send("\x1b");
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send("\x06x");  // Ctrl+F: FILE, then EXIT
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qn::e2e
