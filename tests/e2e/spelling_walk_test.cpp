// Spelling in the real programs with the system's dictionary: a misspelt line typed into a new
// document, checked with F6, the first suggestion taken twice, saved.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/file_system.h"
#include "pty_session.h"
#include "store/record_store.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

TEST(SpellingWalk, F6CorrectsTwoWordsWithTheFirstSuggestions) {
    if (!fs::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "no en_US dictionary";
    std::string pattern = (fs::temp_directory_path() / "qn-spelling-walk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    {
        PosixFileSystem files;
        RecordStore store(files);
        store.set_base_name(OPEN_SLOT, (dir / "notes").string());
        auto root = std::make_unique<RecordBuffer>();
        ASSERT_EQ(store.create_document(OPEN_SLOT, *root), 0);
        store.close_document(OPEN_SLOT);
    }
    SessionOptions o({program_path("qnstart"), "QN"});
    o.cwd = dir.string();
    o.env = {"QUILLNEST_DICT=en_US"};
    PtySession s(o);
    ASSERT_TRUE(s.waitForText("notes")) << s.screenText();
    s.send("\r");
    ASSERT_TRUE(s.waitForText("File:")) << s.screenText();
    s.send("I recieve it becuase");
    ASSERT_TRUE(s.waitForText("I recieve it becuase")) << s.screenText();
    s.send("\x1b[17~");  // F6
    ASSERT_TRUE(s.waitForText("[1]receive")) << s.screenText();
    s.send("1");
    ASSERT_TRUE(s.waitForText("[1]because")) << s.screenText();
    s.send("1");
    ASSERT_TRUE(s.waitForText("2 WORDS CHANGED")) << s.screenText();
    s.send("\r");
    s.send("\x1bs");  // Alt+S: SAVE
    const auto saved = [&] {
        std::ifstream in(dir / "notes.dat", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str().find("I receive it because") != std::string::npos;
    };
    ASSERT_TRUE(s.waitFor(saved)) << s.screenText();
    s.send("\x1b");
    ASSERT_TRUE(s.waitForTextAt(1, 1, "Headings:")) << s.screenText();
    s.send("x");
    ASSERT_TRUE(s.waitForText("Press [Enter] to continue")) << s.screenText();
    s.send("\r");
    const auto status = s.waitExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qn::e2e
