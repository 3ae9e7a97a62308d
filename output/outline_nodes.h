// What the Markdown and OPML readers of qndoc import hand to the document builder: the file's
// records in order with their depths and their texts as runs of items.
#pragma once

#include <string>
#include <vector>

namespace qn {

struct ImportItem {
    enum class Kind {
        Text,     // `text`, UTF-8
        Hard,     // a hard line end
        Link,     // a link to the record whose anchor is `text` (child or cross-reference)
        Child,    // a child link to the record whose anchor is `text`
        Xref,     // a cross-reference to the record whose anchor is `text`
        Number,   // a cross-reference to record `text` of no record in the file (kept as text)
        Program,  // a program link running `text`
    };
    Kind kind = Kind::Text;
    std::string text;
};

struct ImportNode {
    int depth = 0;
    std::string anchor;  // how links name it; may be empty
    std::vector<ImportItem> items;
};

struct ImportNodes {
    std::vector<ImportNode> nodes;
    int replaced = 0;  // characters the reader already replaced
    std::string error;
};

ImportNodes read_markdown_outline(const std::string& source, const std::string& title);
ImportNodes read_opml_outline(const std::string& source, const std::string& title);

}  // namespace qn
