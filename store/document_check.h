// The inspection tool behind `qndoc`: reads a document's two files directly (not through the
// record store, so it judges what the store wrote) and lists every broken invariant, or prints
// the records as JSON. Store tests run the check after every operation that changes files;
// other layers' tests may do the same.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qn {

// One line per problem; empty when the document is sound. Missing or unreadable files are
// problems too. `warnings`, when given, receives what is sound but worth telling: records that
// no link's glyph leads to (an entry whose glyph was deleted with the text around it), one line
// for each record whose parent is reached, naming how many records below it are not.
std::vector<std::string> check_document(FileSystem& files, const std::string& baseName,
                                        std::vector<std::string>* warnings = nullptr);

// One JSON object per record, in tree order:
// {"number":N,"parent":N,"depth":N,"blocks":[b,...],"text":"..."}, bytes below 0x20 or above
// 0x7E as \u00XX. Records the tree map names but the index lacks are left out. Empty when the
// files cannot be read.
std::vector<std::string> dump_document(FileSystem& files, const std::string& baseName);

// The JSON string form used by dump_document, quotes included.
std::string json_text(std::string_view bytes);

}  // namespace qn
