// A document written elsewhere from the layout alone, with the choices the layout leaves open
// made otherwise than the store makes them (tests/store/crosscheck/write_document.py), edited
// through the real programs: it opens unchanged, takes a child link with its record, a save and
// the branch's deletion, and stays sound for qndoc and for the layout's own reader, its other
// records read as they were written.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "keys_and_glyphs.h"
#include "pty_session.h"
#include "sample_folder.h"
#include "tests/support/file_bytes.h"

namespace qn::e2e {
namespace {

#ifdef QN_LAYOUT_WRITE

bool exited_zero(PtySession& s) {
    const auto status = s.waitExit();
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

class ForeignDocumentTest : public SampleFolderTest {
  protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        PtySession writer(SessionOptions({QN_PYTHON3, QN_LAYOUT_WRITE, guide()}));
        ASSERT_TRUE(exited_zero(writer)) << writer.output();
    }
    std::string guide() const { return (dir / "guide").string(); }
    std::string files() const {
        return test::file_bytes(guide() + ".idx") + test::file_bytes(guide() + ".dat");
    }
    std::string problems() { return checker_problems() + layout_problems("guide", true); }
};

TEST_F(ForeignDocumentTest, OpensUnchangedAndTakesAChildASaveAndADeletion) {
    const std::string written = files();
    ASSERT_EQ(problems(), "");
    const std::string fifth = R"("text":"9\u0003\u0004\u0008Fifth record \u0001"})";
    const std::string ninth = R"("text":"\u0008Ninth record"})";

    PtySession s(qnstart());
    ASSERT_TRUE(s.waitForTextAt(5, 5, "guide")) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForTextAt(3, 3, "Written elsewhere " + std::string(CHILD) + " and " + XREF))
        << s.screenText();
    EXPECT_EQ(files(), written);

    ASSERT_NO_FATAL_FAILURE(
        make_child_and_write_in(s, "Written", "Made here", [&] { EXPECT_EQ(problems(), ""); }));
    EXPECT_EQ(problems(), "");
    std::string records = dump();
    EXPECT_NE(records.find("Made here"), std::string::npos) << records;
    EXPECT_NE(records.find(fifth), std::string::npos) << records;
    EXPECT_NE(records.find(ninth), std::string::npos) << records;

    s.send(
        "\x1b"
        "d");  // Alt+D on the new child link
    ASSERT_TRUE(s.waitForText("DO YOU WANT TO DELETE THIS BRANCH")) << s.screenText();
    s.send("y");
    ASSERT_TRUE(s.waitForTextAt(3, 3, "Written elsewhere")) << s.screenText();
    EXPECT_EQ(problems(), "");
    records = dump();
    EXPECT_EQ(records.find("Made here"), std::string::npos) << records;
    EXPECT_NE(records.find(fifth), std::string::npos) << records;
    EXPECT_NE(records.find(ninth), std::string::npos) << records;

    ASSERT_NO_FATAL_FAILURE(leave(s));
    EXPECT_EQ(problems(), "");
}

#endif

}  // namespace
}  // namespace qn::e2e
