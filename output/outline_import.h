// qndoc import: a Markdown heading outline or an OPML outline becomes a new document. Every
// heading (or outline element) is a record with its text; a record's children get child links
// in its body (where the file linked to them, else each on a line of its own at the end), links
// to other records' anchors become cross-references, and, in a file qndoc wrote, code quotes
// become program links. Characters the code page lacks are replaced by "?" and counted; a text
// longer than a record holds goes on in a chain of child records, each with a note; depths past
// the document's limit are brought up to it. Either the whole document is made or none.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qn {

enum class ImportFormat { Markdown, Opml };

struct ImportResult {
    bool made = false;
    std::string error;               // why nothing was made
    int records = 0;                 // records made
    int replacedCharacters = 0;      // characters the code page lacks, now "?"
    std::vector<std::string> notes;  // what was changed to fit (split records, depths)
};

// `source` is the file's bytes; `baseName` the new document's path without .idx / .dat, which
// must not exist yet.
ImportResult import_outline(FileSystem& files, ImportFormat format, const std::string& source,
                            const std::string& baseName, const std::string& title);

}  // namespace qn
