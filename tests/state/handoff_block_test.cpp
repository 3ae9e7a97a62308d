/*
 * Pins down the byte layout of HandoffBlock and the way two parties share one through a file
 * descriptor. The layout tests write through a setter, look at the raw bytes, and read back
 * through the getter, so a setter and getter that agree on a wrong offset are still caught. The
 * sharing tests create a block, attach to it by its descriptor number given as text, and check
 * that a write on one side is visible on the other.
 */
#include "state/shared_handoff_block.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

// Bytes that differ from an all-zero block, as (offset, value) pairs.
std::vector<std::pair<std::size_t, int>> changedBytes(const HandoffBlock& b) {
    // A byte that was written as zero cannot be told from an untouched one and is not listed. That
    // is why setStatusLineShown(1) expects just offset 4 and not the high byte at 5.
    std::vector<std::pair<std::size_t, int>> out;
    for (std::size_t i = 0; i < HANDOFF_BLOCK_SIZE; ++i)
        if (b.bytes[i] != 0) out.emplace_back(i, b.bytes[i]);
    return out;
}

using Bytes = std::vector<std::pair<std::size_t, int>>;

// One field of the block: a write, the bytes it must change, and a check that the getter returns
// the same value. The name is used in failure messages.
struct FieldCase {
    const char* name;
    std::function<void(HandoffBlock&)> write;
    std::function<bool(const HandoffBlock&)> readsBack;
    Bytes expected;
};

TEST(HandoffBlock, EveryFieldSitsAtItsOffsetLittleEndian) {
    // Numbers are stored low byte first and negative ones in two's complement. An offset of 15000
    // is 0x3A98, so 0x98 goes to byte 16 and 0x3A to byte 17; a status of -2 is 0xFFFE and gives
    // 0xFE, 0xFF.
    const std::vector<FieldCase> cases = {
        {"status",
         [](auto& b) { b.setStatus(-2); },
         [](auto& b) { return b.status() == -2; },
         {{0, 0xFE}, {1, 0xFF}}},
        {"screenMode",
         [](auto& b) { b.setScreenMode(0x0208); },
         [](auto& b) { return b.screenMode() == 0x0208; },
         {{2, 0x08}, {3, 0x02}}},
        {"statusLineShown",
         [](auto& b) { b.setStatusLineShown(1); },
         [](auto& b) { return b.statusLineShown() == 1; },
         {{4, 1}}},
        {"resumeOrdinal",
         [](auto& b) { b.setResumeOrdinal(-3); },
         [](auto& b) { return b.resumeOrdinal() == -3; },
         {{6, 0xFD}, {7, 0xFF}}},
        {"currentLevel",
         [](auto& b) { b.setCurrentLevel(60); },
         [](auto& b) { return b.currentLevel() == 60; },
         {{8, 60}}},
        {"otherLevel",
         [](auto& b) { b.setOtherLevel(0x0102); },
         [](auto& b) { return b.otherLevel() == 0x0102; },
         {{10, 2}, {11, 1}}},
        {"currentColumn",
         [](auto& b) { b.setCurrentColumn(77); },
         [](auto& b) { return b.currentColumn() == 77; },
         {{12, 77}}},
        {"otherColumn",
         [](auto& b) { b.setOtherColumn(5); },
         [](auto& b) { return b.otherColumn() == 5; },
         {{14, 5}}},
        {"currentOffset",
         [](auto& b) { b.setCurrentOffset(15000); },
         [](auto& b) { return b.currentOffset() == 15000; },
         {{16, 0x98}, {17, 0x3A}}},
        {"otherOffset",
         [](auto& b) { b.setOtherOffset(1); },
         [](auto& b) { return b.otherOffset() == 1; },
         {{18, 1}}},
        {"currentPath[0]",
         [](auto& b) {
             // An entry is four bytes of record followed by two of ordinal, so the ordinal -1
             // fills bytes 24 and 25.
             b.setCurrentPathEntry(0, {0x01020304, -1});
         },
         [](auto& b) {
             return b.currentPathEntry(0) == PathEntry{0x01020304, -1};
         },
         {{20, 4}, {21, 3}, {22, 2}, {23, 1}, {24, 0xFF}, {25, 0xFF}}},
        {"currentPath[60]",
         [](auto& b) {
             // With six bytes to an entry, entry 60 starts at 20 + 60 * 6 = 380. It is the last of
             // the current path, since the other path begins at 386.
             b.setCurrentPathEntry(60, {-7, 9});
         },
         [](auto& b) {
             return b.currentPathEntry(60) == PathEntry{-7, 9};
         },
         {{380, 0xF9}, {381, 0xFF}, {382, 0xFF}, {383, 0xFF}, {384, 9}}},
        {"otherPath[0]",
         [](auto& b) {
             b.setOtherPathEntry(0, {1, 2});
         },
         [](auto& b) {
             return b.otherPathEntry(0) == PathEntry{1, 2};
         },
         {{386, 1}, {390, 2}}},
        {"otherPath[60]",
         [](auto& b) {
             // The entry starts at 386 + 60 * 6 = 746. The low bytes of 0x100 and 0x200 are zero
             // and do not show, which leaves the 1 at 747 and the 2 at 751. The path ends right
             // before the program command at 752.
             b.setOtherPathEntry(60, {0x100, 0x200});
         },
         [](auto& b) {
             return b.otherPathEntry(60) == PathEntry{0x100, 0x200};
         },
         {{747, 1}, {751, 2}}},
        {"programCommand",
         [](auto& b) { b.setProgramCommand("ab"); },
         [](auto& b) { return b.programCommand() == "ab"; },
         {{752, 2}, {753, 'a'}, {754, 'b'}}},
        {"documentName",
         [](auto& b) { b.setDocumentName("d/x"); },
         [](auto& b) { return b.documentName() == "d/x"; },
         {{882, 'd'}, {883, '/'}, {884, 'x'}}},
        {"pickedRecord",
         [](auto& b) { b.setPickedRecord(0x11223344); },
         [](auto& b) { return b.pickedRecord() == 0x11223344; },
         {{962, 0x44}, {963, 0x33}, {964, 0x22}, {965, 0x11}}},
        {"pickedTarget",
         [](auto& b) { b.setPickedTarget(-1); },
         [](auto& b) { return b.pickedTarget() == -1; },
         {{966, 0xFF}, {967, 0xFF}, {968, 0xFF}, {969, 0xFF}}},
        {"pickedOrdinal",
         [](auto& b) { b.setPickedOrdinal(-4); },
         [](auto& b) { return b.pickedOrdinal() == -4; },
         {{970, 0xFC}, {971, 0xFF}}},
        {"otherPathShown",
         [](auto& b) { b.setOtherPathShown(1); },
         [](auto& b) { return b.otherPathShown() == 1; },
         {{972, 1}}},
        {"driveCommand",
         [](auto& b) { b.setDriveCommand("/C C:"); },
         [](auto& b) { return b.driveCommand() == "/C C:"; },
         {{973, 5}, {974, '/'}, {975, 'C'}, {976, ' '}, {977, 'C'}, {978, ':'}}},
        {"directoryCommand",
         [](auto& b) { b.setDirectoryCommand("/C CD\\"); },
         [](auto& b) { return b.directoryCommand() == "/C CD\\"; },
         {{979, 6}, {980, '/'}, {981, 'C'}, {982, ' '}, {983, 'C'}, {984, 'D'}, {985, '\\'}}},
    };
    for (const auto& c : cases) {
        // make_unique value-initialises the block, and a new one for each case keeps the bytes of
        // earlier setters out of the comparison.
        auto b = std::make_unique<HandoffBlock>();
        c.write(*b);
        EXPECT_EQ(changedBytes(*b), c.expected) << c.name;
        EXPECT_TRUE(c.readsBack(*b)) << c.name;
    }
}

TEST(HandoffBlock, StringFieldsAreCutToTheirWidth) {
    HandoffBlock b;
    // The field has a length byte at 752 and text from 753 up to the document name at 882, which
    // leaves room for exactly 129 characters.
    EXPECT_TRUE(b.setProgramCommand(std::string(129, 'x')));
    EXPECT_EQ(b.bytes[handoff::PROGRAM_COMMAND], 129);
    // False reports the cut, but the shortened text is stored all the same, replacing the earlier
    // one.
    EXPECT_FALSE(b.setProgramCommand(std::string(200, 'y')));
    EXPECT_EQ(b.programCommand(), std::string(129, 'y'));
    EXPECT_EQ(b.bytes[handoff::DOCUMENT_NAME], 0) << "the cut text stays inside its field";

    EXPECT_FALSE(b.setDirectoryCommand("/C CD\\" + std::string(100, 'd')));
    // The six characters of the prefix and 100 more make 106, of which 82 fit.
    EXPECT_EQ(b.directoryCommand().size(), 82u);

    // A damaged length byte never reads past the field.
    b.bytes[handoff::DRIVE_COMMAND] = 200;
    // The getter has to limit the stored length to the field's width. The drive command's text
    // occupies bytes 974 to 978, and the next field starts at 979.
    EXPECT_EQ(b.driveCommand().size(), 5u);
}

// This field has no length byte but ends in a zero, so its 80 bytes, 882 to 961, hold at most 79
// characters. A refused name returns false and leaves the old one in place, unlike the command
// fields, which store what fits.
TEST(HandoffBlock, DocumentNameThatDoesNotFitIsRefusedNotCut) {
    HandoffBlock b;
    ASSERT_TRUE(b.setDocumentName(std::string(79, 'n')));
    EXPECT_EQ(b.documentName(), std::string(79, 'n'));
    EXPECT_EQ(b.bytes[handoff::DOCUMENT_NAME + 79], 0);
    EXPECT_FALSE(b.setDocumentName(std::string(80, 'm')));
    EXPECT_EQ(b.documentName(), std::string(79, 'n'));
    EXPECT_TRUE(b.setDocumentName(""));
    EXPECT_EQ(b.documentName(), "");
}

TEST(SharedHandoffBlock, EditorSeesWhatTheLauncherCreated) {
    std::string error;
    auto launcher = SharedHandoffBlock::create(error);
    ASSERT_TRUE(launcher) << error;
    // This flag has to be looked at before attach runs, as attach is given the same descriptor
    // number and sets close-on-exec on its own side.
    EXPECT_EQ(fcntl(launcher->descriptor(), F_GETFD) & FD_CLOEXEC, 0)
        << "the descriptor must survive exec of the editor";
    auto editor = SharedHandoffBlock::attach(std::to_string(launcher->descriptor()), error);
    ASSERT_TRUE(editor) << error;
    EXPECT_NE(fcntl(editor->descriptor(), F_GETFD) & FD_CLOEXEC, 0)
        << "the editor's own children must not inherit the block";
    EXPECT_EQ(editor->block().status(), 0);
    // The write goes through one object and the read through the other, so the text can match only
    // if both reach the same memory.
    editor->block().setProgramCommand("ls;pwd");
    EXPECT_EQ(launcher->block().programCommand(), "ls;pwd");
}

TEST(SharedHandoffBlock, AttachRefusesAnythingButTheBlock) {
    char path[] = "/tmp/qn_handoff_XXXXXX";
    int wrongSize = mkstemp(path);
    ASSERT_GE(wrongSize, 0);
    // The name is removed at once while the open descriptor keeps the file alive, so nothing is
    // left in /tmp even if a later check fails.
    unlink(path);
    // The fields reach up to byte 979 + 1 + 82 = 1062, so a file of 1000 bytes cannot hold a block
    // although its descriptor is open and writable.
    ASSERT_EQ(ftruncate(wrongSize, 1000), 0);
    int readOnly = open("/dev/null", O_RDONLY);
    // Covers text that is not a plain number, numbers whose descriptor is not a block, a file of
    // the wrong size and a descriptor opened for reading only. Each must fail with the same hint
    // about how to start the program.
    for (std::string text : {std::string(""), std::string("abc"), std::string("12x"),
                             std::string("-5"), std::string("1"), std::string("999999"),
                             std::to_string(wrongSize), std::to_string(readOnly)}) {
        std::string error;
        EXPECT_FALSE(SharedHandoffBlock::attach(text, error)) << text;
        EXPECT_NE(error.find("qnmain must be started by qnstart"), std::string::npos) << text;
    }
    close(wrongSize);
    close(readOnly);
}

}  // namespace
}  // namespace qn
