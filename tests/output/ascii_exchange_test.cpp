/*
 * Runs text_export and text_import through their whole dialogues: a test queues its keystrokes,
 * loads one record, runs the command, then checks the file bytes, the record's body and the
 * message on screen row 2. Files live in memory, except where a symbolic link or a pipe on disk is
 * needed, and FaultFileSystem wraps the memory one to make a call fail. Keys have to be queued
 * before the run and in the order of the questions; runExport and runImport fail a test that
 * leaves some unread.
 */
#include "output/ascii_exchange.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/fault_file_system.h"
#include "platform/memory_file_system.h"
#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "store/store_types.h"
#include "text/edit_buffer.h"
#include "text/line_walk.h"
#include "text/record_text.h"
#include "text/record_view.h"
#include "text/view_state.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using Bytes = MemoryFileSystem::Bytes;

Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
std::string str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// One record in the edit buffer on a scripted console, with its file system in memory.
struct ExchangeTest : ::testing::Test {
    // Loads the body and puts the cursor on body line `line` (from 1), `into` characters in.
    void load(std::string_view body, int line = 1, int into = 0) {
        // The record text is the body mark, the body and an END_MARK, so it is two bytes longer
        // than `body`.
        record->setText(makeRecordText({}, body));
        buffer.load();
        // One step right passes the body mark; the line and character steps below count from the
        // body's first character.
        buffer.moveRight();
        for (int l = 1; l < line; ++l) toNextLineStart(buffer);
        for (int i = 0; i < into; ++i) buffer.moveRight();
        // The cursor state is kept apart from the buffer's own position, so both are set to the
        // same place here. Columns count from 1, hence `into + 1`.
        cursor = CursorState{};
        cursor.lineNumber = line;
        cursor.column = into + 1;
        cursor.row = view.paintWindowAround(line);
    }
    std::string body() const { return std::string(splitRecordText(buffer.text()).body); }
    std::string row2() const { return keys.lastGrid().rowText(2); }

    // Answers yes and gives the name. What follows depends on the file: an existing one needs `a`
    // or `o` next, and the Enter that dismisses the final message is left to the test.
    void exportAs(std::string_view typedName) {
        keys.pushChar('y').pushText(typedName).pushCode(key::ENTER);
    }
    void runExport() {
        text_export(console, files, buffer, characters, nullptr);
        EXPECT_EQ(keys.keysLeft(), 0u);
    }
    // Covers a dialogue that gets as far as the start position: yes, the name, then the thousands
    // of bytes to skip. Imports refused earlier never ask the last question, so those tests push
    // their keys by hand.
    void importFrom(std::string_view typedName, std::string_view thousands = "") {
        keys.pushChar('y').pushText(typedName).pushCode(key::ENTER);
        keys.pushText(thousands).pushCode(key::ENTER);
    }
    bool runImport(FileSystem& through) {
        const bool changed = text_import(console, through, view, cursor, nullptr);
        EXPECT_EQ(keys.keysLeft(), 0u);
        return changed;
    }
    bool runImport() { return runImport(files); }

    // Declaration order matters: members are built from top to bottom, and `console` refers to
    // `keys`, `buffer` to the record's text, and `view` to the console, buffer and state above it.
    ScriptedBackend keys;
    Console console{keys};
    std::unique_ptr<RecordBuffer> record = std::make_unique<RecordBuffer>();
    EditBuffer buffer{record->text};
    ViewState state;
    RecordView view{console, buffer, state};
    CursorState cursor;
    PrintCharacters characters;
    MemoryFileSystem files;
};

TEST_F(ExchangeTest, ExportMakesANewFileFromTheBody) {
    load("Hello\x01");
    exportAs("  out.txt ignored");
    keys.pushCode(key::ENTER);
    runExport();
    // The name has lost its leading blanks and ends at the next blank. Glyph byte 1 is written as
    // `o` by the default print characters, and the file closes with CR LF and Ctrl+Z.
    EXPECT_EQ(str(files.contents("out.txt")), "Helloo\r\n\x1a");
    EXPECT_NE(row2().find("EXPORTING TO ASCII FILE COMPLETE."), std::string::npos);
    EXPECT_EQ(body(), "Hello\x01") << "the record is not changed";
    EXPECT_EQ(files.open_descriptors(), 0);
}

TEST_F(ExchangeTest, ExportIntoAnExistingFileAppendsOrOverwrites) {
    // Appending looks for a Ctrl+Z in the last 128 bytes. In the third case the file has 129 bytes
    // with Ctrl+Z at offset 0, just outside that tail, so the new text starts at 129. Overwriting
    // does not shorten the file: 6 new bytes over 20 leave 14 old ones.
    struct Case {
        const char* what;
        std::string old;
        char answer;
        std::string expected;
    } cases[] = {
        {"append at the Ctrl+Z", "old\r\n\x1a", 'a', "old\r\nnew\r\n\x1a"},
        {"append without one", "old", 'a', "oldnew\r\n\x1a"},
        {"a Ctrl+Z before the last 128 bytes is text", "\x1a" + std::string(128, 't'), 'a',
         "\x1a" + std::string(128, 't') + "new\r\n\x1a"},
        {"overwrite keeps the length", std::string(20, 'L'), 'o',
         "new\r\n\x1a" + std::string(14, 'L')},
    };
    for (const Case& c : cases) {
        files.put("f.txt", bytes(c.old));
        load("new");
        exportAs("f.txt");
        keys.pushChar(c.answer).pushCode(key::ENTER);
        runExport();
        EXPECT_EQ(str(files.contents("f.txt")), c.expected) << c.what;
    }
}

TEST_F(ExchangeTest, ExportAsksForAnotherNameAfterEscOrAFailure) {
    files.put("taken", bytes("keep"));
    files.make_directory("dir");
    load("text");
    exportAs("taken");
    keys.pushCode(key::ESC);  // not this one
    // No second `y` here: after Esc or a failure the dialogue goes back to the name, not to the
    // first question.
    keys.pushText("dir").pushCode(key::ENTER).pushChar('o');
    keys.pushCode(key::ENTER);  // " Couldn't OPEN file."
    keys.pushText("fresh").pushCode(key::ENTER).pushCode(key::ENTER);
    runExport();
    EXPECT_EQ(str(files.contents("taken")), "keep");
    EXPECT_EQ(str(files.contents("fresh")), "text\r\n\x1a");

    // N, or Esc at the name, ends it without a file.
    keys.pushChar('n');
    runExport();
    keys.pushChar('y').pushCode(key::ESC);
    runExport();
    EXPECT_EQ(files.open_descriptors(), 0);
}

TEST_F(ExchangeTest, AFailedWriteIsToldOfAlsoWhenAppending) {
    // The fault wrapper works on the same `files`, so the file put there is visible through it and
    // its open descriptors can still be counted afterwards.
    FaultFileSystem faulty(files);
    files.put("f.txt", bytes("old"));
    load("new");
    faulty.fail(FileCall::PWRITE, 1, ENOSPC);
    keys.pushChar('y').pushText("f.txt").pushCode(key::ENTER).pushChar('a');
    keys.pushCode(key::ENTER);  // the failure, then Esc at the next name
    keys.pushCode(key::ESC);
    text_export(console, faulty, buffer, characters, nullptr);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_NE(keys.lastGrid().rowText(2).find("FILE NAME"), std::string::npos)
        << "asked again after the failure";
    EXPECT_EQ(files.open_descriptors(), 0);
}

TEST_F(ExchangeTest, ExportNeverFollowsASymbolicLinkToMakeAFile) {
    char tmpl[] = "/tmp/qn_export_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path target = dir / "target";
    // The link dangles, since `target` is never made. The dialogue still asks about overwriting,
    // as for an existing file, and the `o` must end in a failure message instead of a file at the
    // far end of the link.
    fs::create_symlink(target, dir / "link");
    PosixFileSystem disk;
    load("secret");
    keys.pushChar('y').pushText((dir / "link").string()).pushCode(key::ENTER);
    keys.pushChar('o').pushCode(key::ENTER).pushCode(key::ESC);
    text_export(console, disk, buffer, characters, nullptr);
    EXPECT_FALSE(fs::exists(target));
    fs::remove_all(dir);
}

TEST_F(ExchangeTest, ImportGoesInFrontOfTheCursorsLine) {
    files.put("in.txt", bytes("one\r\ntwo\r\n"));
    load("first\nsecond", 2, 3);
    importFrom("in.txt");
    keys.pushCode(key::ENTER);
    EXPECT_TRUE(runImport());
    EXPECT_EQ(body(), "first\n\none \ntwo \n\nsecond");
    EXPECT_EQ(buffer.byteAtCursor(), 'o') << "still on the character it was on";
    EXPECT_EQ(cursor.lineNumber, 6);
    EXPECT_EQ(cursor.row, 6);
    EXPECT_EQ(view.state().level, 0);
    // Body line n is on screen row 2 + n, and its text starts at screen column 3.
    EXPECT_EQ(keys.lastGrid().rowText(2 + 4, 3, 7), "two  ");
    EXPECT_EQ(keys.lastGrid().rowText(2 + 6, 3, 8), "second");
    EXPECT_NE(row2().find("TEXT IMPORTING COMPLETE."), std::string::npos);
    EXPECT_EQ(files.open_descriptors(), 0);
}

TEST_F(ExchangeTest, AUtf8FileIsReadAsUtf8AndALatin1OneByTheTable) {
    files.put("utf8.txt", bytes("Gr\u00fc\u00dfe, 5 \u20ac"));
    load("x");
    importFrom("utf8.txt");
    keys.pushCode(key::ENTER);
    runImport();
    // The literal is split because a hex escape takes in every hex digit after it: the `e` of the
    // word would otherwise become part of `\xe1`. The bytes are code page 437, which has no euro
    // sign, so that one arrives as `?` and is counted in the message.
    EXPECT_EQ(body(),
              "\nGr\x81\xe1"
              "e, 5 ?\nx");
    EXPECT_NE(row2().find("1 CHARACTERS CAME IN AS '?'."), std::string::npos) << row2();

    files.put("latin1.txt", bytes("caf\xe9"));
    load("x");
    importFrom("latin1.txt");
    keys.pushCode(key::ENTER);
    runImport();
    // A lone 0xe9 is not valid UTF-8, so the byte table applies and drops the high bit: 0xe9
    // becomes 0x69, `i`. No `?` is counted.
    EXPECT_EQ(body(), "\ncafi\nx");
    EXPECT_NE(row2().find("TEXT IMPORTING COMPLETE."), std::string::npos);
}

TEST_F(ExchangeTest, ImportStartsThousandsOfBytesIn) {
    std::string file(2000, 'a');
    file.replace(1000, 3, "mid");
    files.put("big.txt", bytes(file));
    load("x");
    // The answer 1 skips 1000 bytes, which is exactly where "mid" was placed.
    importFrom("big.txt", "1");
    keys.pushCode(key::ENTER);
    runImport();
    EXPECT_EQ(body().substr(0, 4), "\nmid");

    files.put("short.txt", bytes(std::string(1500, 's')));
    load("x");
    // 2 means byte 2000 of a file of 1500, so the import stops before it touches the record.
    importFrom("short.txt", "2");
    keys.pushCode(key::ENTER);
    EXPECT_FALSE(runImport());
    EXPECT_NE(row2().find("CAN'T START THE IMPORT BEYOND FILES END!"), std::string::npos);
    EXPECT_EQ(body(), "x");
}

TEST_F(ExchangeTest, ImportReadsOnlyWhatTheRecordHasRoomFor) {
    files.put("in.txt", bytes(std::string(100, 'z')));
    load(std::string(14990 - 2, 'b'));  // the body mark and the END_MARK make 14990
    ASSERT_EQ(buffer.textLength(), 14990);
    importFrom("in.txt");
    keys.pushCode(key::ENTER);
    runImport();
    // Of the 100 bytes 7 come in: with the two line ends around them they add 9 to 14990, which
    // gives 14999, one below the capacity.
    EXPECT_EQ(body().substr(0, 9), "\nzzzzzzz\n");
    EXPECT_EQ(buffer.textLength(), 14999);

    load(std::string(RECORD_TEXT_CAPACITY - 2, 'b'));
    // A full record is refused right after the `y`; the Enter dismisses the message and no name is
    // asked for.
    keys.pushChar('y').pushCode(key::ENTER);
    EXPECT_FALSE(runImport());
    EXPECT_NE(row2().find("CAN'T IMPORT FILE RECORD IS FULL."), std::string::npos);
}

TEST_F(ExchangeTest, ImportRefusesWhatIsNoFileToRead) {
    files.make_directory("dir");
    for (const char* name : {"missing", "dir"}) {
        load("x");
        keys.pushChar('y').pushText(name).pushCode(key::ENTER).pushCode(key::ENTER);
        EXPECT_FALSE(runImport());
        // Wrapping the literal in std::string compares the characters; two `const char*` would be
        // compared by address.
        EXPECT_NE(row2().find(name == std::string("missing") ? "FILE DOES NOT EXIST."
                                                             : "COULDN'T OPEN FILE."),
                  std::string::npos)
            << name;
        EXPECT_EQ(body(), "x");
    }
    // A pipe would wait for a writer for ever: it is refused before it is opened.
    char tmpl[] = "/tmp/qn_import_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    PosixFileSystem disk;
    // The record still holds the "x" loaded in the loop's last round.
    keys.pushChar('y').pushText((dir / "pipe").string()).pushCode(key::ENTER);
    keys.pushCode(key::ENTER);
    EXPECT_FALSE(runImport(disk));
    EXPECT_NE(row2().find("COULDN'T OPEN FILE."), std::string::npos);
    fs::remove_all(dir);
}

TEST_F(ExchangeTest, AFailedReadChangesNothing) {
    FaultFileSystem faulty(files);
    files.put("in.txt", bytes("text"));
    load("x");
    faulty.fail(FileCall::PREAD, 1, EIO);
    importFrom("in.txt");
    keys.pushCode(key::ENTER);
    EXPECT_FALSE(runImport(faulty));
    // The read fails after both questions are answered, and not even the line ends that surround
    // an import may be left in the body.
    EXPECT_EQ(body(), "x");
    EXPECT_NE(row2().find("COULDN'T READ FILE."), std::string::npos);
}

}  // namespace
}  // namespace qn
