// The sample document of the demo folder: four levels of records that show every kind of link
// (child links, cross-references and program links) and whose texts walk a first-time user
// through the keys, written through the record store.
#pragma once

#include <string>

namespace qn {

class FileSystem;

// The program links of the sample: each says where it was followed from and waits, so the user
// sees it ran before the editor comes back.
inline constexpr const char* DEMO_PROGRAM_COMMAND =
    "echo Hello from a program link; printf 'Press Enter '; read x";
inline constexpr const char* DEMO_DEEP_PROGRAM_COMMAND =
    "echo This command was run from level 3; printf 'Press Enter to go back '; read x";

// Creates `baseName`.idx / .dat holding the sample; 0, or the system error number of the create.
// When either file is there already nothing is touched and the result is 17 (EEXIST): the
// user's own edits of the sample are never written over.
int make_demo_document(FileSystem& files, const std::string& baseName);

}  // namespace qn
