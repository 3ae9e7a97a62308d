/*
 * Turns a record's text into plain text and stores it in a new file, trying one folder after
 * another. The two public functions are independent: rescue_text only converts, and
 * write_rescue_file writes whatever contents it is given.
 */
#include "control/rescue_file.h"

#include <cerrno>

#include "platform/file_system.h"
#include "text/record_text.h"

namespace qn {

namespace {

// More files than this of one document's rescues in one folder: that folder is given up.
constexpr int MAX_RESCUES_PER_FOLDER = 999;

// A short write is continued where it stopped: of 10 bytes with 6 written, the next call asks for
// 4 at offset 6. Success also needs the fsync.
bool write_whole(FileSystem& files, int fd, std::string_view contents) {
    off_t done = 0;
    while (static_cast<std::size_t>(done) < contents.size()) {
        const ssize_t n = files.pwrite(fd, contents.data() + done,
                                       contents.size() - static_cast<std::size_t>(done), done);
        if (n <= 0) return false;  // a write that makes no progress is a full disk
        done += n;
    }
    return files.fsync(fd) == 0;
}

// A new file in `folder`, or "" when the folder takes none.
std::string write_in(FileSystem& files, const std::string& folder, const std::string& ownName,
                     std::string_view contents) {
    for (int n = 1; n <= MAX_RESCUES_PER_FOLDER; ++n) {
        const std::string path = folder + ownName + ".rescue-" + std::to_string(n) + ".txt";
        // Exclusive: never a file that is there, nor one a symbolic link points to.
        const int fd = files.open(path, OpenMode::CREATE_EXCLUSIVE);
        if (fd < 0) {
            // Only a taken name leads to the next number; any other error gives up the folder.
            if (errno == EEXIST) continue;
            return "";
        }
        const bool written = write_whole(files, fd, contents);
        // Closed even after a failed write, and a failing close counts as a failed rescue.
        const bool closed = files.close(fd) == 0;
        if (written && closed) {
            // Makes the new directory entry durable too; its result does not change the outcome.
            files.sync_directory(folder);
            return path;
        }
        files.unlink(path);
        return "";
    }
    return "";
}

}  // namespace

std::string rescue_text(std::string_view text, const PrintCharacters& print) {
    // A text without BODY_MARK is taken as all body.
    const std::size_t mark = text.find(static_cast<char>(BODY_MARK));
    const std::string_view body = mark == text.npos ? text : text.substr(mark + 1);
    std::string out;
    out.reserve(body.size() + 1);
    for (const char c : body) {
        // Unsigned, so that a byte such as 0xE9 is not negative and mistaken for a control byte
        // below 0x20.
        const auto b = static_cast<std::uint8_t>(c);
        if (b == END_MARK) break;
        // The bytes with a meaning of their own are tested before the general control-byte case,
        // which would blank any of them below 0x20.
        if (b == HARD_BREAK)
            out.push_back('\n');
        else if (b == CHILD_GLYPH)
            out.push_back(static_cast<char>(print.child));
        else if (b == XREF_GLYPH)
            out.push_back(static_cast<char>(print.crossReference));
        else if (b == PROGRAM_GLYPH)
            out.push_back(static_cast<char>(print.program));
        else if (b < 0x20)
            out.push_back(' ');  // the soft line end among them: it stands where a space stood
        else
            out.push_back(c);
    }
    out.push_back('\n');
    return out;
}

std::string write_rescue_file(FileSystem& files, std::string_view documentName,
                              std::string_view contents,
                              const std::vector<std::string>& otherFolders) {
    // "docs/notes" splits into "docs/" and "notes", giving "docs/notes.rescue-1.txt" first.
    // Without a slash the folder is "", the current one.
    const std::size_t slash = documentName.rfind('/');
    const std::string folder(slash == documentName.npos ? std::string_view()
                                                        : documentName.substr(0, slash + 1));
    const std::string ownName(slash == documentName.npos ? documentName
                                                         : documentName.substr(slash + 1));
    std::vector<std::string> tried;
    std::vector<std::string> places{folder};
    places.insert(places.end(), otherFolders.begin(), otherFolders.end());
    for (const std::string& place : places) {
        bool again = false;
        // Skips a folder already tried, as when the document has no folder part and "" is also in
        // the list. Folders are compared by spelling only.
        for (const std::string& t : tried) again |= t == place;
        if (again) continue;
        tried.push_back(place);
        const std::string path = write_in(files, place, ownName, contents);
        if (!path.empty()) return path;
    }
    return "";
}

}  // namespace qn
