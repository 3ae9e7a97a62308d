#include "control/settings.h"

#include <string>

#include "platform/file_system.h"

namespace qn {

namespace {

std::string in(const std::filesystem::path& directory, const std::string& name) {
    return (directory.empty() ? std::filesystem::path(name) : directory / name).string();
}

// Opens an existing file for reading and writing. A file with no write permission at all is
// refused even where the system would allow it (as root), so a read-only setting stays as the
// user made it.
int open_read_write(FileSystem& files, const std::string& path) {
    int fd = files.open(path, OpenMode::READ_WRITE_NO_LINK);
    if (fd < 0) return -1;
    FileStatus status;
    if (files.fstat(fd, status) != 0 || status.type != FileType::REGULAR || !status.writable) {
        files.close(fd);
        return -1;
    }
    return fd;
}

// Opens the file for reading and writing, creating it only when it does not exist yet.
int open_or_create(FileSystem& files, const std::string& path) {
    int fd = open_read_write(files, path);
    if (fd < 0) fd = files.open(path, OpenMode::CREATE_EXCLUSIVE);
    return fd;
}

}  // namespace

std::optional<int> read_colour_setting(FileSystem& files, const std::filesystem::path& directory) {
    int fd = open_read_write(files, in(directory, COLOUR_SETTING_FILE));
    if (fd < 0) return std::nullopt;
    unsigned char byte = 0;
    ssize_t n = files.pread(fd, &byte, 1, 0);
    files.close(fd);
    // An empty file yields no byte: start-up then decides as if there were no file.
    if (n != 1) return std::nullopt;
    return byte;
}

void write_colour_setting(FileSystem& files, int colourMode,
                          const std::filesystem::path& directory) {
    int fd = open_or_create(files, in(directory, COLOUR_SETTING_FILE));
    if (fd < 0) return;
    auto byte = static_cast<unsigned char>(colourMode & 0xFF);
    (void)files.pwrite(fd, &byte, 1, 0);
    files.close(fd);
}

void ensure_user_file(FileSystem& files, const std::filesystem::path& directory) {
    int fd = open_or_create(files, in(directory, USER_FILE));
    if (fd >= 0) files.close(fd);
}

int check_word_lists(FileSystem& files, const std::filesystem::path& directory) {
    auto present = [&](const std::string& name) {
        FileStatus status;
        return files.stat(in(directory, name), status) == 0 && status.type != FileType::DIRECTORY;
    };
    for (int n = 0; n <= 5; ++n) {
        if (!present("LIST" + std::to_string(n) + ".QNF")) return 0;
        if (!present("NDX" + std::to_string(n) + ".QNF")) return 0;
    }
    return present("LIST6.QNF") && present("COMMON.QNF") ? 1 : 0;
}

}  // namespace qn
