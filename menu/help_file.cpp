#include "menu/help_file.h"

#include <algorithm>
#include <system_error>

#include "platform/file_system.h"

namespace qn {

namespace {

constexpr char SECTION_MARK = '#';
constexpr char TOPIC_MARK = '*';
constexpr char CTRL_Z = 26;
constexpr char END_BYTE = static_cast<char>(255);
// Help texts are small; a file beyond this is read only this far rather than filling memory.
constexpr off_t MAX_HELP_FILE_BYTES = 16 * 1024 * 1024;

bool endsFile(char c) {
    return c == CTRL_Z || c == END_BYTE;
}

// Up to `size` bytes from the start of the open file (fewer when it ends sooner), or nothing
// when a read fails.
std::optional<std::string> read_start(FileSystem& files, int fd, off_t size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            files.pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

int HelpEntries::topicCount() const {
    int n = 0;
    while (n < HELP_TOPIC_COUNT && has(n + 1)) ++n;
    return n;
}

HelpEntries scan_help_section(std::string_view file, int section) {
    HelpEntries entries;
    if (section < 1) return entries;
    std::size_t at = 0;
    for (int sections = 0; sections < section; ++at) {
        if (at >= file.size() || endsFile(file[at])) return entries;
        if (file[at] == SECTION_MARK) ++sections;
    }
    entries.offset[0] = static_cast<std::int32_t>(at);
    int next = 1;
    for (; at < file.size(); ++at) {
        const char c = file[at];
        if (c == SECTION_MARK || endsFile(c)) break;
        if (c == TOPIC_MARK && next < HELP_ENTRY_COUNT)
            entries.offset[static_cast<std::size_t>(next++)] = static_cast<std::int32_t>(at + 1);
    }
    return entries;
}

std::string load_help_page(std::string_view file, std::int32_t offset) {
    std::string page;
    if (offset < 0) return page;
    std::size_t at = static_cast<std::size_t>(offset);
    // The rest of the marker line is the author's title for the section or topic, not shown.
    while (at < file.size() && file[at] != '\n' && !endsFile(file[at])) ++at;
    if (at < file.size() && file[at] == '\n') ++at;

    const std::size_t limit = HELP_PAGE_CAPACITY - 1;
    int column = 0;
    for (; at < file.size() && page.size() < limit; ++at) {
        const char c = file[at];
        if (c == SECTION_MARK || c == TOPIC_MARK || endsFile(c)) break;
        if (c == '\r') continue;
        if (c == '\t') {
            do {
                page.push_back(' ');
                ++column;
            } while (column % HELP_TAB_WIDTH != 0 && page.size() < limit);
            continue;
        }
        page.push_back(c);
        column = c == '\n' ? 0 : column + 1;
    }
    return page;
}

std::vector<std::filesystem::path> help_search_dirs() {
    std::vector<std::filesystem::path> dirs;
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    dirs.push_back(ec ? std::filesystem::path(".") : cwd);
#ifdef QN_DATA_DIR
    dirs.emplace_back(QN_DATA_DIR);
#endif
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return dirs;
    // The data directory of the prefix the program runs from: an installation that was moved,
    // or the build tree, whose bin/ and share/quillnest/ sit side by side.
    const auto prefixData = exe.parent_path().parent_path() / "share" / "quillnest";
    if (prefixData != dirs.back()) dirs.push_back(prefixData);
    dirs.push_back(exe.parent_path());
    return dirs;
}

std::optional<std::string> read_help_file(FileSystem& files,
                                          const std::vector<std::filesystem::path>& dirs) {
    for (const auto& dir : dirs) {
        const std::string path = (dir / HELP_FILE_NAME).string();
        // Only a regular file is opened: a pipe or device of that name could block the open.
        FileStatus status;
        if (files.stat(path, status) != 0 || status.type != FileType::REGULAR) continue;
        // Read-only: the help may be installed where the user cannot write.
        const int fd = files.open(path, OpenMode::READ_ONLY);
        if (fd < 0) continue;
        const off_t size = files.file_size(fd);
        std::optional<std::string> bytes;
        if (size >= 0) bytes = read_start(files, fd, std::min(size, MAX_HELP_FILE_BYTES));
        files.close(fd);
        if (bytes) return bytes;
    }
    return std::nullopt;
}

}  // namespace qn
