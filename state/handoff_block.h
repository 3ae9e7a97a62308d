// The hand-off block: 1062 bytes shared by the launcher qnstart and the editor qnmain. Every run
// of the editor is a new process, so whatever must outlive one run (exit status, the commands of
// a program link, both navigation paths, the picked link, screen settings) lives here.
//
// The layout is byte-exact; integers are little-endian and signed unless marked unsigned.
//
//   offset width field              meaning
//        0     2 status             QUIT_STATUS (3) ends the launcher; else the ColourMode and
//                                   programCommand is to be run
//        2     2 screenMode         2 full screen, 8 half screen
//        4     2 statusLineShown    1 shown, 0 hidden
//        6     2 resumeOrdinal      ordinal of the program link that was run, 0 after opening new
//        8     2 currentLevel       level of the current path, 0..60
//       10     2 otherLevel         level of the other path, 0..60
//       12     2 currentColumn      cursor column after OTHER PATH made this path current
//       14     2 otherColumn        cursor column when the other path was last left
//       16     2 currentOffset      body offset after OTHER PATH made this path current
//       18     2 otherOffset        body offset when the other path was last left
//       20 61x6 currentPath         PathEntry[0..60]
//      386 61x6 otherPath           PathEntry[0..60]
//      752   130 programCommand     length byte + up to 129 characters; commands split by ";"
//      882    80 documentName       zero-ended; directory prefix included, no extension
//      962     4 pickedRecord       record holding the picked link, 0 when nothing is picked
//      966     4 pickedTarget       record the picked link points to
//      970     2 pickedOrdinal      ordinal of the picked link in its record
//      972     1 otherPathShown     unsigned; 1 while "PATH B" is shown
//      973     6 driveCommand       length byte + up to 5 characters
//      979    83 directoryCommand   length byte + up to 82 characters: "/C CD\" + directory
//
// On Linux the block is an anonymous shared memory file (shared_handoff_block.h): the launcher
// creates it and passes its descriptor number, in decimal, as the editor's argument 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qn {

inline constexpr std::size_t HANDOFF_BLOCK_SIZE = 1062;
inline constexpr std::uint8_t START_FRESH = 0x0E;
inline constexpr std::uint8_t START_RESUME = 0x0F;
inline constexpr std::int16_t QUIT_STATUS = 3;
inline constexpr int PATH_ENTRY_COUNT = 61;  // levels 0..60
inline constexpr std::size_t PATH_ENTRY_SIZE = 6;

// One step of a navigation path. A negated record number means the next level was reached by
// GO TO PICKED and `ordinal` then holds a body offset instead of a link ordinal.
struct PathEntry {
    std::int32_t record = 0;
    std::int16_t ordinal = 0;
    friend bool operator==(const PathEntry&, const PathEntry&) = default;
};

// Field offsets and widths in bytes.
namespace handoff {
inline constexpr std::size_t STATUS = 0;
inline constexpr std::size_t SCREEN_MODE = 2;
inline constexpr std::size_t STATUS_LINE_SHOWN = 4;
inline constexpr std::size_t RESUME_ORDINAL = 6;
inline constexpr std::size_t CURRENT_LEVEL = 8;
inline constexpr std::size_t OTHER_LEVEL = 10;
inline constexpr std::size_t CURRENT_COLUMN = 12;
inline constexpr std::size_t OTHER_COLUMN = 14;
inline constexpr std::size_t CURRENT_OFFSET = 16;
inline constexpr std::size_t OTHER_OFFSET = 18;
inline constexpr std::size_t CURRENT_PATH = 20;
inline constexpr std::size_t OTHER_PATH = 386;
inline constexpr std::size_t PROGRAM_COMMAND = 752;
inline constexpr std::size_t PROGRAM_COMMAND_WIDTH = 130;
inline constexpr std::size_t DOCUMENT_NAME = 882;
inline constexpr std::size_t DOCUMENT_NAME_WIDTH = 80;
inline constexpr std::size_t PICKED_RECORD = 962;
inline constexpr std::size_t PICKED_TARGET = 966;
inline constexpr std::size_t PICKED_ORDINAL = 970;
inline constexpr std::size_t OTHER_PATH_SHOWN = 972;
inline constexpr std::size_t DRIVE_COMMAND = 973;
inline constexpr std::size_t DRIVE_COMMAND_WIDTH = 6;
inline constexpr std::size_t DIRECTORY_COMMAND = 979;
inline constexpr std::size_t DIRECTORY_COMMAND_WIDTH = 83;

static_assert(CURRENT_PATH + PATH_ENTRY_COUNT * PATH_ENTRY_SIZE == OTHER_PATH);
static_assert(OTHER_PATH + PATH_ENTRY_COUNT * PATH_ENTRY_SIZE == PROGRAM_COMMAND);
static_assert(PROGRAM_COMMAND + PROGRAM_COMMAND_WIDTH == DOCUMENT_NAME);
static_assert(DOCUMENT_NAME + DOCUMENT_NAME_WIDTH == PICKED_RECORD);
static_assert(DIRECTORY_COMMAND + DIRECTORY_COMMAND_WIDTH == HANDOFF_BLOCK_SIZE);
}  // namespace handoff

// The block itself: raw bytes with typed accessors, so the layout never depends on the host's
// byte order or on struct padding. It can be placed directly over the shared mapping.
struct HandoffBlock {
    std::uint8_t bytes[HANDOFF_BLOCK_SIZE] = {};

    // Little-endian integers at any offset.
    std::int16_t i16(std::size_t at) const {
        return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
    }
    void setI16(std::size_t at, std::int16_t v) {
        auto u = static_cast<std::uint16_t>(v);
        bytes[at] = static_cast<std::uint8_t>(u);
        bytes[at + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    std::int32_t i32(std::size_t at) const {
        std::uint32_t u = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                          (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
        return static_cast<std::int32_t>(u);
    }
    void setI32(std::size_t at, std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }

    std::int16_t status() const { return i16(handoff::STATUS); }
    void setStatus(std::int16_t v) { setI16(handoff::STATUS, v); }
    std::int16_t screenMode() const { return i16(handoff::SCREEN_MODE); }
    void setScreenMode(std::int16_t v) { setI16(handoff::SCREEN_MODE, v); }
    std::int16_t statusLineShown() const { return i16(handoff::STATUS_LINE_SHOWN); }
    void setStatusLineShown(std::int16_t v) { setI16(handoff::STATUS_LINE_SHOWN, v); }
    std::int16_t resumeOrdinal() const { return i16(handoff::RESUME_ORDINAL); }
    void setResumeOrdinal(std::int16_t v) { setI16(handoff::RESUME_ORDINAL, v); }
    std::int16_t currentLevel() const { return i16(handoff::CURRENT_LEVEL); }
    void setCurrentLevel(std::int16_t v) { setI16(handoff::CURRENT_LEVEL, v); }
    std::int16_t otherLevel() const { return i16(handoff::OTHER_LEVEL); }
    void setOtherLevel(std::int16_t v) { setI16(handoff::OTHER_LEVEL, v); }
    std::int16_t currentColumn() const { return i16(handoff::CURRENT_COLUMN); }
    void setCurrentColumn(std::int16_t v) { setI16(handoff::CURRENT_COLUMN, v); }
    std::int16_t otherColumn() const { return i16(handoff::OTHER_COLUMN); }
    void setOtherColumn(std::int16_t v) { setI16(handoff::OTHER_COLUMN, v); }
    std::int16_t currentOffset() const { return i16(handoff::CURRENT_OFFSET); }
    void setCurrentOffset(std::int16_t v) { setI16(handoff::CURRENT_OFFSET, v); }
    std::int16_t otherOffset() const { return i16(handoff::OTHER_OFFSET); }
    void setOtherOffset(std::int16_t v) { setI16(handoff::OTHER_OFFSET, v); }

    // Path entries; level is 0..60 (callers keep it in range).
    PathEntry currentPathEntry(int level) const { return pathEntry(handoff::CURRENT_PATH, level); }
    void setCurrentPathEntry(int level, PathEntry e) {
        setPathEntry(handoff::CURRENT_PATH, level, e);
    }
    PathEntry otherPathEntry(int level) const { return pathEntry(handoff::OTHER_PATH, level); }
    void setOtherPathEntry(int level, PathEntry e) { setPathEntry(handoff::OTHER_PATH, level, e); }

    std::int32_t pickedRecord() const { return i32(handoff::PICKED_RECORD); }
    void setPickedRecord(std::int32_t v) { setI32(handoff::PICKED_RECORD, v); }
    std::int32_t pickedTarget() const { return i32(handoff::PICKED_TARGET); }
    void setPickedTarget(std::int32_t v) { setI32(handoff::PICKED_TARGET, v); }
    std::int16_t pickedOrdinal() const { return i16(handoff::PICKED_ORDINAL); }
    void setPickedOrdinal(std::int16_t v) { setI16(handoff::PICKED_ORDINAL, v); }
    std::uint8_t otherPathShown() const { return bytes[handoff::OTHER_PATH_SHOWN]; }
    void setOtherPathShown(std::uint8_t v) { bytes[handoff::OTHER_PATH_SHOWN] = v; }

    // Length-prefixed strings. A setter cuts the text to the field and returns whether it fitted.
    std::string programCommand() const {
        return prefixed(handoff::PROGRAM_COMMAND, handoff::PROGRAM_COMMAND_WIDTH);
    }
    bool setProgramCommand(std::string_view s) {
        return setPrefixed(handoff::PROGRAM_COMMAND, handoff::PROGRAM_COMMAND_WIDTH, s);
    }
    std::string driveCommand() const {
        return prefixed(handoff::DRIVE_COMMAND, handoff::DRIVE_COMMAND_WIDTH);
    }
    bool setDriveCommand(std::string_view s) {
        return setPrefixed(handoff::DRIVE_COMMAND, handoff::DRIVE_COMMAND_WIDTH, s);
    }
    std::string directoryCommand() const {
        return prefixed(handoff::DIRECTORY_COMMAND, handoff::DIRECTORY_COMMAND_WIDTH);
    }
    bool setDirectoryCommand(std::string_view s) {
        return setPrefixed(handoff::DIRECTORY_COMMAND, handoff::DIRECTORY_COMMAND_WIDTH, s);
    }

    // The zero-ended document name (at most 79 characters). A name that does not fit, or that
    // holds a zero byte, is refused and the field is left as it was: a cut name would reopen the
    // wrong document on resume.
    std::string documentName() const {
        const char* p = reinterpret_cast<const char*>(bytes + handoff::DOCUMENT_NAME);
        return std::string(p, strnlen(p, handoff::DOCUMENT_NAME_WIDTH - 1));
    }
    bool setDocumentName(std::string_view s) {
        if (s.size() > handoff::DOCUMENT_NAME_WIDTH - 1 || s.find('\0') != s.npos) return false;
        std::memset(bytes + handoff::DOCUMENT_NAME, 0, handoff::DOCUMENT_NAME_WIDTH);
        std::memcpy(bytes + handoff::DOCUMENT_NAME, s.data(), s.size());
        return true;
    }

  private:
    PathEntry pathEntry(std::size_t base, int level) const {
        std::size_t at = base + static_cast<std::size_t>(level) * PATH_ENTRY_SIZE;
        return {i32(at), i16(at + 4)};
    }
    void setPathEntry(std::size_t base, int level, PathEntry e) {
        std::size_t at = base + static_cast<std::size_t>(level) * PATH_ENTRY_SIZE;
        setI32(at, e.record);
        setI16(at + 4, e.ordinal);
    }
    // A length byte larger than the field (a damaged block) is read as the field's capacity.
    std::string prefixed(std::size_t at, std::size_t width) const {
        std::size_t n = bytes[at] < width ? bytes[at] : width - 1;
        return std::string(reinterpret_cast<const char*>(bytes + at + 1), n);
    }
    bool setPrefixed(std::size_t at, std::size_t width, std::string_view s) {
        std::size_t n = s.size() < width ? s.size() : width - 1;
        bytes[at] = static_cast<std::uint8_t>(n);
        std::memcpy(bytes + at + 1, s.data(), n);
        return n == s.size();
    }
};

static_assert(sizeof(HandoffBlock) == HANDOFF_BLOCK_SIZE);
static_assert(alignof(HandoffBlock) == 1);

}  // namespace qn
