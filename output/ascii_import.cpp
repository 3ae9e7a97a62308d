#include <algorithm>
#include <cerrno>
#include <string>

#include "output/ascii_exchange.h"
#include "output/ascii_text.h"
#include "platform/file_system.h"
#include "screen/dialogs.h"
#include "screen/level_prompt.h"
#include "text/edit_buffer.h"
#include "text/line_walk.h"
#include "text/record_text.h"

namespace qn {

namespace {

// Room kept for the two line ends around the imported text, and one byte spare.
constexpr int IMPORT_RESERVE = 3;

// Up to `count` bytes from `offset`; false when a read fails.
bool read_from(FileSystem& files, int fd, off_t offset, std::size_t count, std::string& out) {
    out.assign(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n =
            files.pread(fd, out.data() + got, count - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

// The imported lines go in front of the cursor's line between two HARD_BREAKs; the cursor
// stays on its character, which moves down with its line.
void insert_before_line(RecordView& view, CursorState& cursor, const ImportedText& text) {
    EditBuffer& buffer = view.buffer();
    const int intoLine = lineStartDistance(buffer);
    toLineStart(buffer);
    buffer.insert(HARD_BREAK);
    for (char ch : text.bytes) buffer.insert(static_cast<std::uint8_t>(ch));
    buffer.insert(HARD_BREAK);
    for (int i = 0; i < intoLine; ++i) buffer.moveRight();
    const int inserted = text.lines + 2;
    cursor.lineNumber += inserted;
    cursor.row = view.paintWindowAround(std::min(cursor.row + inserted, view.windowRows()));
}

}  // namespace

std::string import_done_with_stand_ins(std::size_t count) {
    return " Text Importing complete, " + std::to_string(count) +
           " characters came in as '?'.  Press [Enter]";
}

bool text_import(Console& console, FileSystem& files, RecordView& view, CursorState& cursor,
                 const ShowDocumentName& showDocumentName) {
    if (showMessage(console, IMPORT_ASCII_QUESTION, MESSAGE_YES_NO) != 'Y') return false;
    const int room = RECORD_TEXT_CAPACITY - view.buffer().textLength();
    if (room <= 0) {
        showMessage(console, IMPORT_RECORD_FULL, MESSAGE_ENTER);
        return false;
    }
    showMessage(console, inputLinePrompt(InputLineUse::FileToImport), MESSAGE_SHOW);
    std::string typed;
    if (editLine(console, InputLineUse::FileToImport, typed, showDocumentName) != 13) return false;
    const std::string name = typed_file_name(typed);

    // Looked at before it is opened: opening a pipe to read would wait for a writer.
    FileStatus status;
    if (files.stat(name, status) != 0) {
        showMessage(console, errno == ENOENT ? IMPORT_NO_FILE : IMPORT_OPEN_FAILED, MESSAGE_ENTER);
        return false;
    }
    const int fd = status.type == FileType::REGULAR ? files.open(name, OpenMode::READ_ONLY) : -1;
    struct Closer {
        FileSystem& files;
        int fd;
        ~Closer() {
            if (fd >= 0) files.close(fd);
        }
    } closer{files, fd};
    if (fd < 0 || files.fstat(fd, status) != 0 || status.type != FileType::REGULAR) {
        showMessage(console, IMPORT_OPEN_FAILED, MESSAGE_ENTER);
        return false;
    }

    const int thousands = ask_level_count(console, LevelForm::ImportStart);
    if (thousands < 0) return false;
    const off_t start = static_cast<off_t>(thousands) * 1000;
    if (start > status.size) {
        showMessage(console, IMPORT_BEYOND_END, MESSAGE_ENTER);
        return false;
    }
    showWorking(console);
    // A character may take up to four bytes in UTF-8, and bytes dropped by the cleaning (after
    // a soft carriage return) do not count: read enough for either; the rest is never used.
    const std::size_t wanted =
        room > IMPORT_RESERVE ? static_cast<std::size_t>(room - IMPORT_RESERVE) : 0;
    std::string raw;
    if (!read_from(files, fd, start, 4 * wanted, raw)) {
        showMessage(console, IMPORT_READ_FAILED, MESSAGE_ENTER);
        return false;
    }
    const bool toEnd = start + static_cast<off_t>(raw.size()) >= status.size;
    const FileText file = file_text(raw, start == 0, toEnd);
    const ImportedText text = import_bytes(file.bytes, wanted, file.utf8);
    insert_before_line(view, cursor, text);
    const auto standIns = static_cast<std::size_t>(
        std::lower_bound(file.standIns.begin(), file.standIns.end(), text.taken) -
        file.standIns.begin());
    if (standIns == 0)
        showMessage(console, IMPORT_DONE, MESSAGE_ENTER);
    else
        showMessage(console, import_done_with_stand_ins(standIns), MESSAGE_ENTER);
    return true;
}

}  // namespace qn
