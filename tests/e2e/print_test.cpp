// PRINT in the real editor: a branch of the demo's sample goes through a print command that
// writes the print-out to a file, with the unsaved change of the current record in it.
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

using PrintEndToEnd = SampleFolderTest;

TEST_F(PrintEndToEnd, ABranchGoesThroughThePrintCommandIntoAFile) {
    SessionOptions o = qnstart();
    o.env = {"QUILLNEST_PRINTER=cat > printed.part && mv printed.part printed.txt"};
    PtySession s(o);
    ASSERT_NO_FATAL_FAILURE(open_guide(s));
    s.send("Printed in a pty. ");
    ASSERT_TRUE(s.waitForText("Printed in a pty. Welcome")) << s.screenText();

    s.send("\x1b");  // the ring menu at FILE; P is PRINT
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send("p");
    ASSERT_TRUE(s.waitForText("PRINT ROOT")) << s.screenText();
    s.send("0\r");
    ASSERT_TRUE(s.waitForText("LEVELS DO YOU WANT PRINTED")) << s.screenText();
    s.send("2\r");
    ASSERT_TRUE(s.waitForText("COVER PAGE")) << s.screenText();
    s.send("n");
    ASSERT_TRUE(s.waitFor([&] { return fs::exists(dir / "printed.txt"); })) << s.screenText();

    const std::string printed = file_bytes(dir / "printed.txt");
    EXPECT_EQ(printed.rfind("     Printed in a pty. Welcome to Quillnest.", 0), 0u) << printed;
    const std::string dashes = "    " + std::string(75, '-') + "\r\n";
    EXPECT_NE(printed.find(dashes + "    1\r\n" + dashes + "    Getting started"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find(dashes + "    2\r\n" + dashes), std::string::npos);
    EXPECT_EQ(printed.find('\x01'), std::string::npos) << "glyphs print as characters";
    EXPECT_EQ(printed.substr(printed.size() - 4), "\r\n\r\n");
    EXPECT_NE(file_bytes(dir / "guide.dat").find("Printed in a pty."), std::string::npos)
        << "saved before it was printed";

    ASSERT_NO_FATAL_FAILURE(leave(s));
}

}  // namespace
}  // namespace qn::e2e
