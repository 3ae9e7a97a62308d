// How a run that ends without EXIT keeps the typed text: saved when asked to end or when the
// terminal goes, and written to a rescue file when a save fails (a full disk, an I/O error).
#include <signal.h>

#include <cerrno>

#include "control/rescue_file.h"
#include "control/run_ending.h"
#include "screen/pc_keyboard.h"
#include "store/store_error.h"
#include "support/loop_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;

// Gives "<absent>" for a file that can't be opened, so a missing rescue file and an empty one
// compare differently.
std::string contents_of(FileSystem& fs, const std::string& path) {
    const int fd = fs.open(path, OpenMode::READ_ONLY);
    if (fd < 0) return "<absent>";
    std::string bytes(static_cast<std::size_t>(fs.file_size(fd)), '\0');
    fs.pread(fd, bytes.data(), bytes.size(), 0);
    fs.close(fd);
    return bytes;
}

// Link glyphs become the characters of the PrintCharacters passed in, by default o for a child, =
// for a cross reference and > for a program. A \x07 in the body comes out as a space, and whatever
// stands after \x0C is dropped. The text always ends with a newline, so an empty body gives a file
// of one line end.
TEST(RescueText, TheBodyAsPlainTextWithThePrintCharacters) {
    const struct {
        std::string text;
        std::string plain;
    } cases[] = {
        {record_text(child_entry(RecordNumber(2)), "one\x01two"), "oneotwo\n"},
        {record_text(xref_entry(RecordNumber(3)) + program_entry("ls"), "a\x16 b\x10"), "a= b>\n"},
        // A soft line end stands where a space stood; a hard one ends the line.
        {record_text("", "word wrapped\x09on\nnext"), "word wrapped on\nnext\n"},
        {record_text("", "tab\x07gone\x0C after the end mark"), "tab gone\n"},
        {record_text("", ""), "\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(rescue_text(c.text, PrintCharacters{}), c.plain);
    EXPECT_EQ(rescue_text(record_text(child_entry(RecordNumber(2)), "\x01"),
                          PrintCharacters{'*', '#', '!'}),
              "*\n");
}

// An occupied name and a failing place are handled differently: a taken number moves on to the
// next number in the same folder, while any of these ENOSPC failures moves on to the next folder,
// where numbering starts again at 1. The "no fault" row arms STAT, whose failure does not change
// the result.
TEST(RescueFile, ANewFileBesideTheDocumentElseTheNextPlaceThatTakesIt) {
    const struct {
        const char* what;
        FileCall call;  // fails once, ENOSPC
        std::string expected;
    } cases[] = {
        {"no fault", FileCall::STAT, "docs/doc.rescue-2.txt"},
        {"the folder takes no file", FileCall::OPEN, "doc.rescue-1.txt"},
        {"the disk fills up", FileCall::PWRITE, "doc.rescue-1.txt"},
        {"the text does not reach the disk", FileCall::FSYNC, "doc.rescue-1.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem memory;
        // Made through the memory file system directly, before the wrapper exists, so that this
        // open and write don't use up the single armed fault.
        const int old = memory.open("docs/doc.rescue-1.txt", OpenMode::CREATE_EXCLUSIVE);
        memory.pwrite(old, "older", 5, 0);
        memory.close(old);
        FaultFileSystem fs(memory);
        fs.fail(c.call, 1, ENOSPC);
        const std::string path = write_rescue_file(fs, "docs/doc", "typed\n", {"", "/home/u/"});
        EXPECT_EQ(path, c.expected);
        EXPECT_EQ(contents_of(memory, path), "typed\n");
        EXPECT_EQ(contents_of(memory, "docs/doc.rescue-1.txt"), "older") << "never overwritten";
        // A file the failed write left is gone.
        if (c.expected != "docs/doc.rescue-2.txt") {
            EXPECT_EQ(contents_of(memory, "docs/doc.rescue-2.txt"), "<absent>");
        }
    }
    MemoryFileSystem memory;
    FaultFileSystem fs(memory);
    // With every open refused there is no place left, and the empty path is how the caller learns
    // that nothing was written.
    fs.fail(FileCall::OPEN, 1, EROFS, FaultFileSystem::Fault::ERROR, /*repeat=*/true);
    EXPECT_EQ(write_rescue_file(fs, "doc", "typed\n", {"", "/home/u/"}), "");
}

class RunEndingTest : public LoopFixture {
  protected:
    void SetUp() override {
        // The child is added while the argument is built, before the root's text is set; it gets
        // record number 2, which the tests below name directly.
        set_text(ROOT_RECORD, record_text(child_entry(add_record(ROOT_RECORD)), "\x01 saved"));
    }
    static constexpr const char* RESCUE = "doc.rescue-1.txt";
};

TEST_F(RunEndingTest, AFullDiskAtSaveKeepsTheDocumentAndPutsTheTextInARescueFile) {
    keys.pushCode(key::END).pushText(" typed").pushAltLetter('s').pushCode(key::ENTER);
    push_exit();
    // Keys are counted from 0: End is 0, the six characters of " typed" are 1 to 6, and Alt+S is
    // 7. The fault is armed just before the save and fails one write only, so the rescue file's
    // own write goes through.
    backend.beforeKey = [&](int k) {
        if (k == 7) faults.fail(FileCall::PWRITE, 1, ENOSPC);  // the save's first write
    };
    EXPECT_THROW(run_loop(), StoreFatalError);
    EXPECT_EQ(keys.keysLeft(), 2u) << "only the message's Enter was read after the save";
    EXPECT_THAT(
        frame(-1).grid.rowText(2),
        HasSubstr("NOT SAVED: NO SPACE LEFT ON DEVICE. TEXT IN doc.rescue-1.txt  PRESS [ENTER]"));
    EXPECT_EQ(contents_of(files, RESCUE), "o saved typed\n");
    EXPECT_EQ(context->endNote, "qnmain: the record's text is kept in doc.rescue-1.txt\n");
    // The store still holds the text from SetUp; the typed words live only in the rescue file.
    EXPECT_EQ(text_of(ROOT_RECORD), record_text(child_entry(RecordNumber(2)), "\x01 saved"));
    expect_sound();
}

TEST_F(RunEndingTest, AnEndWithoutTheUserSavesTheRecord) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, 0}) {
        SCOPED_TRACE(signal);
        keys.pushText("x");
        push_exit();
        // The backend's frame count carries over from one pass to the next, so the index is worked
        // out from it: one key for the x, then the console closes while the loop waits for the
        // next one.
        const int typed = static_cast<int>(backend.framesAtKeys().size()) + 1;
        backend.beforeKey = [&](int k) {
            if (k == typed) throw ConsoleClosed(signal);
        };
        try {
            run_loop();
            ADD_FAILURE() << "the loop went on";
        } catch (const ConsoleClosed& e) {
            // The same exception leaves the loop once the record is saved, with its signal number
            // intact for the caller.
            EXPECT_EQ(e.signal(), signal);
        }
        EXPECT_EQ(keys.keysLeft(), 2u);
        while (keys.keysLeft() > 0) keys.waitKey();
        EXPECT_THAT(text_of(ROOT_RECORD), HasSubstr("x\x01 saved"));
    }
    EXPECT_EQ(contents_of(files, RESCUE), "<absent>");
    expect_sound();
}

TEST_F(RunEndingTest, AnEndWhoseSaveFailsRescuesTheTextWithoutWaiting) {
    const struct {
        bool everyWriteFails;
        std::string note;
    } cases[] = {
        {false, "qnmain: the record's text is kept in doc.rescue-1.txt\n"},
        // No place takes a file: standard error is to show the text itself.
        {true, "qnmain: no file took the record's text; here it is:\nlost? o saved\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.everyWriteFails);
        keys.pushText("lost? ");
        push_exit();
        // "lost? " is six keys, so the console closes at the wait after the sixth.
        const int typed = static_cast<int>(backend.framesAtKeys().size()) + 6;
        backend.beforeKey = [&](int k) {
            if (k < typed) return;
            // Armed inside the hook, immediately before the close, so the first write to fail is
            // the save's. Without repeat the rescue file's write then succeeds; with it no file
            // can be filled.
            faults.fail(FileCall::PWRITE, 1, EIO, FaultFileSystem::Fault::ERROR, c.everyWriteFails);
            throw ConsoleClosed(SIGHUP);
        };
        // The failed save decides what leaves the loop: StoreFatalError takes the place of
        // ConsoleClosed.
        EXPECT_THROW(run_loop(), StoreFatalError);
        faults.clear_fault();
        EXPECT_EQ(keys.keysLeft(), 2u) << "no message waited for a key";
        while (keys.keysLeft() > 0) keys.waitKey();
        EXPECT_EQ(context->endNote, c.note);
        // In the second pass this is still the first pass's file, since no new one could be
        // written; the text is the same in both.
        EXPECT_EQ(contents_of(files, RESCUE), "lost? o saved\n");
        EXPECT_EQ(text_of(ROOT_RECORD), record_text(child_entry(RecordNumber(2)), "\x01 saved"));
    }
    expect_sound();
}

}  // namespace
}  // namespace qn::test
