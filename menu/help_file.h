// The help file HELPSELF.QNF: plain text in the PC character set where "#" starts a section and
// "*" a topic of the current section; the rest of a marker line is not shown. A section's index
// page runs from the line after its "#" to its first "*"; a topic runs from the line after its
// "*" to the next marker. Ctrl+Z and the byte 255 end the file. These functions work on the
// file's bytes and know nothing of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

class FileSystem;

inline constexpr std::string_view HELP_FILE_NAME = "HELPSELF.QNF";
inline constexpr int HELP_ENTRY_COUNT = 20;  // the index page and topics A to S
inline constexpr int HELP_TOPIC_COUNT = 19;
inline constexpr std::size_t HELP_PAGE_CAPACITY = 14000;  // page buffer, its ending NUL included
inline constexpr int HELP_TAB_WIDTH = 8;
inline constexpr std::int32_t NO_HELP_ENTRY = -1;

// File offsets just after a section's "#" (entry 0) and after its topics' "*" (entries 1-19).
struct HelpEntries {
    std::array<std::int32_t, HELP_ENTRY_COUNT> offset;
    HelpEntries() { offset.fill(NO_HELP_ENTRY); }

    bool hasSection() const { return offset[0] != NO_HELP_ENTRY; }
    bool has(int entry) const {
        return entry >= 0 && entry < HELP_ENTRY_COUNT &&
               offset[static_cast<std::size_t>(entry)] != NO_HELP_ENTRY;
    }
    int topicCount() const;
};

// Finds section `section` (counted from 1 in file order) and its first 19 topics.
HelpEntries scan_help_section(std::string_view file, int section);

// The page that starts on the line after the marker at `offset`, up to the next marker: tabs
// expanded to stops every 8 columns, carriage returns dropped, cut to fit the page buffer.
std::string load_help_page(std::string_view file, std::int32_t offset);

// The places the help file is looked for: the current directory, the installed data directory,
// share/quillnest beside the running program's bin directory, then the program's own directory.
std::vector<std::filesystem::path> help_search_dirs();

// The bytes of the first readable HELPSELF.QNF in `dirs`, read through `files`, or nothing when
// none can be read.
std::optional<std::string> read_help_file(FileSystem& files,
                                          const std::vector<std::filesystem::path>& dirs);

}  // namespace qn
