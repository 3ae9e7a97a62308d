#include "control/document_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qn {

namespace {
constexpr std::string_view DATA_EXTENSION = ".dat";
}

std::vector<std::string> list_document_names(const std::string& listDirectory) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(listDirectory.empty() ? fs::path(".") : fs::path(listDirectory), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.size() <= DATA_EXTENSION.size() || !file.ends_with(DATA_EXTENSION)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        names.push_back(file.substr(0, file.size() - DATA_EXTENSION.size()));
        if (names.size() == MAX_LISTED_DOCUMENTS) break;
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
