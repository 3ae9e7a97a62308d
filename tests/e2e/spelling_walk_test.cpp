// Spelling in the real programs with the system's dictionary: a misspelt line typed into a new
// document, checked with F6, the first suggestion taken twice, saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/file_system.h"
#include "pty_session.h"
#include "sample_folder.h"
#include "store/record_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;

// What one stage shows is awaited before the next key goes out, so a failed wait names the stage
// that went wrong and prints the screen as it stood.
TEST(SpellingWalk, F6CorrectsTwoWordsWithTheFirstSuggestions) {
    if (!fs::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "no en_US dictionary";
    const test::TempDir folder;
    const fs::path& dir = folder.path();
    {
        // The store that creates the document lives only in this block and is closed before
        // qnstart runs on the same folder.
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
    // The number belongs to the awaited text: finding "[1]receive" shows both that the prompt is
    // up and that the right word is the first suggestion, which the key 1 then takes.
    ASSERT_TRUE(s.waitForText("[1]receive")) << s.screenText();
    s.send("1");
    ASSERT_TRUE(s.waitForText("[1]because")) << s.screenText();
    s.send("1");
    ASSERT_TRUE(s.waitForText("2 WORDS CHANGED")) << s.screenText();
    s.send("\r");
    s.send("\x1bs");  // Alt+S: SAVE
    // Both corrections must stand in one unbroken piece of the file, so a save with just one of
    // them keeps the wait going.
    const auto saved = [&] {
        return test::file_bytes(dir / "notes.dat").find("I receive it because") !=
               std::string::npos;
    };
    ASSERT_TRUE(s.waitFor(saved)) << s.screenText();
    ASSERT_NO_FATAL_FAILURE(leave(s));
}

}  // namespace
}  // namespace qn::e2e
