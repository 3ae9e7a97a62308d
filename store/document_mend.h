// qndoc mend: a new, sound document rebuilt from what a damaged one's files still hold. The
// original is only read (a hot journal is applied to the copy in memory, not to its files).
// Kept: every record the index names live, with the text its chain gives up to where the chain
// breaks or reaches a block an earlier record holds; records whose first block shows in the data
// file but that the index lost. Rebuilt: the block map and the tree map from the chains, each
// record's place from its index parent (or the tree map's), records whose parent is gone under
// the root, each record's child entries to its children (a dropped entry's glyph goes with it).
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qn {

struct MendResult {
    bool written = false;
    std::string error;                 // why nothing was written
    std::vector<std::string> changes;  // one line for each thing mended
};

// Reads `baseName`'s pair and writes the mended pair as `outName` (which must not exist: both
// files are made with an exclusive create).
MendResult mend_document(FileSystem& files, const std::string& baseName,
                         const std::string& outName);

// "NAME-mended", or "NAME-mended-2" and so on: the first name whose files do not exist.
std::string mended_name(FileSystem& files, const std::string& baseName);

}  // namespace qn
