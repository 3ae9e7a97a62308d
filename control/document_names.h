// The names the file list works with: the documents of a directory, found by their data files,
// and the base name a user's typed text at the new-file prompt stands for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qn {

class FileSystem;

inline constexpr int LIST_PAGE_NAMES = 72;  // the file list shows them 72 to a page
inline constexpr int MAX_TYPED_NAME = 12;   // the DOS 8.3 limit cuts what is typed, nothing else

// The base names (file name less ".dat") of the regular files "*.dat" in `listDirectory` (empty:
// the current directory; otherwise it ends with '/'), all of them, sorted byte by byte. Names stay
// exactly as on disk, however long. A directory that cannot be read lists what was read of it
// before the failure, and `readError` (when given) receives the system's error number (0 when
// the whole directory was read).
std::vector<std::string> list_document_names(FileSystem& files, const std::string& listDirectory,
                                             int* readError = nullptr);

// The base name typed text stands for: from its first non-space character, at most 12
// characters, cut at the first '.' or space. Empty when nothing usable was typed.
std::string typed_document_name(std::string_view typed);

// True when `name` can be a document's own name: not empty, no '/' (a typed name must not
// reach outside the list directory) and no zero byte.
bool valid_document_name(std::string_view name);

}  // namespace qn
