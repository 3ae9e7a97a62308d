#include "control/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace qn {

namespace {

std::filesystem::path in(const std::filesystem::path& directory, const std::string& name) {
    return directory.empty() ? std::filesystem::path(name) : directory / name;
}

// Opens an existing file for reading and writing. A file with no write permission at all is
// refused even where the system would allow it (as root), so a read-only setting stays as the
// user made it.
int open_read_write(const std::filesystem::path& path) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Opens the file for reading and writing, creating it only when it does not exist yet.
int open_or_create(const std::filesystem::path& path) {
    int fd = open_read_write(path);
    if (fd < 0) fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    return fd;
}

}  // namespace

std::optional<int> read_colour_setting(const std::filesystem::path& directory) {
    int fd = open_read_write(in(directory, COLOUR_SETTING_FILE));
    if (fd < 0) return std::nullopt;
    unsigned char byte = 0;
    ssize_t n = pread(fd, &byte, 1, 0);
    close(fd);
    // An empty file yields no byte: start-up then decides as if there were no file.
    if (n != 1) return std::nullopt;
    return byte;
}

void write_colour_setting(int colourMode, const std::filesystem::path& directory) {
    int fd = open_or_create(in(directory, COLOUR_SETTING_FILE));
    if (fd < 0) return;
    auto byte = static_cast<unsigned char>(colourMode & 0xFF);
    (void)pwrite(fd, &byte, 1, 0);
    close(fd);
}

void ensure_user_file(const std::filesystem::path& directory) {
    int fd = open_or_create(in(directory, USER_FILE));
    if (fd >= 0) close(fd);
}

int check_word_lists(const std::filesystem::path& directory) {
    auto present = [&](const std::string& name) {
        struct stat st {};
        return stat(in(directory, name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    };
    for (int n = 0; n <= 5; ++n) {
        if (!present("LIST" + std::to_string(n) + ".QNF")) return 0;
        if (!present("NDX" + std::to_string(n) + ".QNF")) return 0;
    }
    return present("LIST6.QNF") && present("COMMON.QNF") ? 1 : 0;
}

}  // namespace qn
