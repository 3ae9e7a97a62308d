// The sample document of the demo folder: a few levels of records that show every kind of link
// (child links, a cross-reference and a program link), written through the record store.
#pragma once

#include <string>

namespace qn {

class FileSystem;

// The program link of the sample: it greets and waits, so the user sees it ran.
inline constexpr const char* DEMO_PROGRAM_COMMAND =
    "echo Hello from a program link; read -p \"Press Enter\" x";

// Creates `baseName`.idx / .dat holding the sample; 0, or the system error number of the create
// (17 when the document exists already).
int make_demo_document(FileSystem& files, const std::string& baseName);

}  // namespace qn
