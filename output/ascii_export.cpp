/*
 * Writes one record's text to a file the user names. text_export() turns the record into its final
 * bytes once, then asks for a name and calls export_to() until an export succeeds or the user
 * leaves the name prompt. export_to() settles which file is opened and at which offset writing
 * starts, and write_all() puts the bytes there. Each failure is shown to the user before the name
 * is asked for again.
 */
#include <cerrno>

#include "output/ascii_exchange.h"
#include "output/ascii_text.h"
#include "platform/file_system.h"
#include "screen/dialogs.h"
#include "text/edit_buffer.h"
#include "text/record_text.h"

namespace qn {

namespace {

enum class Outcome { Done, TryAgain };

// Closes the descriptor on every path out.
struct OpenFile {
    FileSystem& files;
    int fd;
    ~OpenFile() {
        if (fd >= 0) files.close(fd);
    }
};

// A short write carries on where it stopped: of 1000 bytes at offset 200, a first write of 600
// leaves 400 for offset 800. An interrupted call is retried, while a write of 0 bytes counts as a
// failure so that the loop cannot spin.
bool write_all(FileSystem& files, int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t n = files.pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// Asks the open descriptor rather than the name, so the answer is about the very file that would
// be written.
bool is_regular(FileSystem& files, int fd) {
    FileStatus status;
    return files.fstat(fd, status) == 0 && status.type == FileType::REGULAR;
}

// Where an append writes, or -1 when the file's end cannot be read.
off_t find_append_place(FileSystem& files, int fd) {
    const off_t size = files.file_size(fd);
    if (size < 0) return -1;
    // Only the tail is read: a file of 1000 bytes is read from 872, one of 50 bytes from 0.
    const off_t from = size > APPEND_TAIL ? size - APPEND_TAIL : 0;
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    std::size_t got = 0;
    while (got < tail.size()) {
        const ssize_t n =
            files.pread(fd, tail.data() + got, tail.size() - got, from + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        // Reaching the end early means the file is shorter than its size said, so no append place
        // is given.
        if (n <= 0) return -1;
        got += static_cast<std::size_t>(n);
    }
    return append_offset(tail, size);
}

Outcome export_to(Console& console, FileSystem& files, const std::string& name,
                  std::string_view bytes) {
    // The exclusive create comes first: success proves the file is new, so writing starts at 0
    // without a question. Only EEXIST leads to the question; other errors go to the open failure
    // message below.
    int fd = files.open(name, OpenMode::CREATE_EXCLUSIVE);
    off_t at = 0;
    bool appending = false;
    if (fd < 0 && errno == EEXIST) {
        const int answer = showMessage(console, FILE_EXISTS_QUESTION, MESSAGE_APPEND_OVERWRITE);
        if (answer == 27) return Outcome::TryAgain;
        // Opened for reading too, because an append has to look for the Ctrl+Z in the file's tail.
        fd = files.open(name, OpenMode::READ_WRITE);
        if (fd >= 0 && !is_regular(files, fd)) {
            files.close(fd);
            fd = -1;
        }
        appending = answer == 'A';
        if (appending) {
            if (fd < 0) {
                showMessage(console, APPEND_OPEN_FAILED, MESSAGE_ENTER);
                return Outcome::TryAgain;
            }
            at = find_append_place(files, fd);
            if (at < 0) {
                files.close(fd);
                showMessage(console, APPEND_SEEK_FAILED, MESSAGE_ENTER);
                return Outcome::TryAgain;
            }
        }
    }
    if (fd < 0) {
        showMessage(console, EXPORT_OPEN_FAILED, MESSAGE_ENTER);
        return Outcome::TryAgain;
    }
    // From here on the descriptor is closed by `file`; the failure paths above have to close it
    // themselves.
    OpenFile file{files, fd};
    showWorking(console);
    // An append that fails is told of too: the user must not take a cut file for a whole one.
    if (!write_all(files, fd, bytes, at)) {
        showMessage(console, EXPORT_WRITE_FAILED, MESSAGE_ENTER);
        return Outcome::TryAgain;
    }
    showMessage(console, appending ? APPEND_DONE : EXPORT_DONE, MESSAGE_ENTER);
    return Outcome::Done;
}

}  // namespace

void text_export(Console& console, FileSystem& files, const EditBuffer& buffer,
                 const PrintCharacters& characters, const ShowDocumentName& showDocumentName) {
    if (showMessage(console, EXPORT_ASCII_QUESTION, MESSAGE_YES_NO) != 'Y') return;
    // `body` is only a view, so this string has to live as long as it is used.
    const std::string text = buffer.text();
    std::string_view body = splitRecordText(text).body;
    if (body.size() > static_cast<std::size_t>(RECORD_TEXT_CAPACITY))
        body = body.substr(0, RECORD_TEXT_CAPACITY);
    const std::string bytes = export_bytes(body, characters);
    for (;;) {
        showMessage(console, EXPORT_FILE_PROMPT, MESSAGE_SHOW);
        std::string typed;
        // 13 is Enter; any other way of leaving the line ends the command with nothing more
        // written.
        if (editLine(console, InputLineUse::FileName, typed, showDocumentName) != 13) return;
        if (export_to(console, files, typed_file_name(typed), bytes) == Outcome::Done) return;
    }
}

}  // namespace qn
