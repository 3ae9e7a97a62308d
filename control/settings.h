// The small files the editor keeps in the current directory: the one-byte colour setting
// "colr.qnf", the user file "USERS.QNF" whose existence is ensured, and the spelling word lists
// whose presence is tested. Every failure here is silent: start-up goes on without them.
// `directory` is where the files are looked for; empty means the current directory. All of them
// go through `files`, the editor's file system.
#pragma once

#include <filesystem>
#include <optional>

namespace qn {

class FileSystem;

inline constexpr const char* COLOUR_SETTING_FILE = "colr.qnf";
inline constexpr const char* USER_FILE = "USERS.QNF";

// The ColourMode byte at offset 0 of the colour setting file, or nothing when the file cannot
// be opened for reading and writing or holds no byte. A file without write permission counts as
// not read, as a read-only file does on DOS.
std::optional<int> read_colour_setting(FileSystem& files,
                                       const std::filesystem::path& directory = {});

// Writes the low byte of `colourMode` at offset 0 without truncating: later bytes stay. Creates
// the file only when it does not exist; a read-only file is left alone.
void write_colour_setting(FileSystem& files, int colourMode,
                          const std::filesystem::path& directory = {});

// Creates an empty user file when there is none.
void ensure_user_file(FileSystem& files, const std::filesystem::path& directory = {});

// 1 when every word-list file is present (LIST0-6.QNF, NDX0-5.QNF, COMMON.QNF), else 0.
int check_word_lists(FileSystem& files, const std::filesystem::path& directory = {});

}  // namespace qn
