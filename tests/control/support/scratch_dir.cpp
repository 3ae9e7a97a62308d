/*
 * Wraps mkdtemp and the process-wide working directory in scope guards whose destructors ignore
 * file system errors instead of throwing.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <stdexcept>

namespace qn {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qn-control-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, which then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

CurrentDirectory::~CurrentDirectory() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

}  // namespace qn
