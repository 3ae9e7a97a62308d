#include "control/document_names.h"

#include <algorithm>
#include <cerrno>

#include "platform/file_system.h"

namespace qn {

namespace {
constexpr std::string_view DATA_EXTENSION = ".dat";
}

std::vector<std::string> list_document_names(FileSystem& files, const std::string& listDirectory,
                                             int* readError) {
    std::vector<std::string> entries;
    // A directory that cannot be read lists what was read of it before the failure, if anything.
    const int listed = files.list_directory(listDirectory.empty() ? "." : listDirectory, entries);
    if (readError) *readError = listed == 0 ? 0 : (errno != 0 ? errno : EIO);
    std::vector<std::string> names;
    for (const std::string& file : entries) {
        if (file.size() <= DATA_EXTENSION.size() || !file.ends_with(DATA_EXTENSION)) continue;
        FileStatus status;
        if (files.stat(listDirectory + file, status) != 0 || status.type != FileType::REGULAR)
            continue;
        names.push_back(file.substr(0, file.size() - DATA_EXTENSION.size()));
    }
    // std::string compares as unsigned bytes, which is the order the list promises.
    std::sort(names.begin(), names.end());
    return names;
}

std::string typed_document_name(std::string_view typed) {
    std::size_t start = typed.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    std::string_view name = typed.substr(start, MAX_TYPED_NAME);
    return std::string(name.substr(0, name.find_first_of(". ")));
}

bool valid_document_name(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace qn
