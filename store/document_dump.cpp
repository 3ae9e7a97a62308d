// qndoc dump: every record of the tree map as one JSON line.
#include <cstdio>

#include "store/document_check.h"
#include "store/document_image.h"

namespace qn {

std::string json_text(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::vector<std::string> dump_document(FileSystem& files, const std::string& baseName) {
    std::string error;
    auto img = read_document_image(files, baseName, error);
    if (!img) return {};
    std::vector<std::string> lines;
    // The last item of the map is its terminator, not a record. Adding 1 to i, rather than taking
    // 1 from the size, keeps an empty map from wrapping round to a huge count.
    for (std::size_t i = 0; i + 1 < img->items.size(); ++i) {
        const MapItem& item = img->items[i];
        auto e = img->entryOf.find(item.number);
        if (item.number == NO_RECORD || e == img->entryOf.end()) continue;
        const IndexEntry& entry = img->entries[e->second];
        // The chain's problems are not printed; the text goes as far as the blocks could be
        // followed.
        RecordChain c = img->chain(entry);
        std::string blocks;
        for (BlockNumber b : c.blocks)
            blocks += (blocks.empty() ? "" : ",") + std::to_string(b.value);
        lines.push_back("{\"number\":" + std::to_string(entry.number.value) +
                        ",\"parent\":" + std::to_string(entry.parent.value) +
                        ",\"depth\":" + std::to_string(item.depth) + ",\"blocks\":[" + blocks +
                        "],\"text\":" + json_text(c.text) + "}");
    }
    return lines;
}

}  // namespace qn
