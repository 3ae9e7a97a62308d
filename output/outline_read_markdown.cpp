// The Markdown reader of qndoc import, on cmark's tree of the document.
#include <cmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "output/outline_export.h"
#include "output/outline_nodes.h"

namespace qn {

namespace {

using Kind = ImportItem::Kind;

struct NodeDeleter {
    void operator()(cmark_node* n) const { cmark_node_free(n); }
};

std::string literal(cmark_node* n) {
    const char* s = cmark_node_get_literal(n);
    return s ? s : "";
}

// The anchor of `<a id="r12"></a>`, or "".
std::string anchor_of_html(const std::string& html) {
    constexpr std::string_view open = "<a id=\"", close = "\">";
    if (html.size() < open.size() + close.size() || html.rfind(open, 0) != 0 ||
        html.compare(html.size() - close.size(), close.size(), close) != 0)
        return "";
    const std::string id = html.substr(open.size(), html.size() - open.size() - close.size());
    return id.find('"') == std::string::npos ? id : "";
}

// The length of a label such as "2-5-7" at the start of `text` when a blank follows it, else 0.
std::size_t label_length(const std::string& text) {
    std::size_t i = 0;
    for (;;) {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == start) return 0;
        if (i < text.size() && text[i] == ' ') return i;
        if (i >= text.size() || text[i] != '-') return 0;
        ++i;
    }
}

class MarkdownReader {
  public:
    MarkdownReader(bool ours) : ours_(ours) {}

    void inlines(cmark_node* parent, ImportNode& node) {
        for (cmark_node* n = cmark_node_first_child(parent); n; n = cmark_node_next(n)) {
            switch (cmark_node_get_type(n)) {
                case CMARK_NODE_TEXT:
                    text(node, literal(n));
                    break;
                case CMARK_NODE_SOFTBREAK:
                    text(node, " ");
                    break;
                case CMARK_NODE_LINEBREAK:
                    node.items.push_back({Kind::Hard, ""});
                    break;
                case CMARK_NODE_CODE: {
                    std::string code = literal(n);
                    if (!ours_) {
                        text(node, "`" + code + "`");
                        break;
                    }
                    // The writer pads every command with a space each side; cmark takes them
                    // off unless the command is only spaces.
                    if (code.find_first_not_of(' ') == std::string::npos && code.size() >= 2)
                        code.erase(0, 2);
                    node.items.push_back({Kind::Program, code});
                    break;
                }
                case CMARK_NODE_HTML_INLINE: {
                    const std::string html = literal(n);
                    if (html == "</a>") break;
                    const std::string anchor = anchor_of_html(html);
                    if (!anchor.empty()) {
                        if (node.anchor.empty()) node.anchor = anchor;
                        break;
                    }
                    text(node, html);
                    break;
                }
                case CMARK_NODE_LINK: {
                    const char* url = cmark_node_get_url(n);
                    if (url && url[0] == '#' && url[1] != '\0') {
                        node.items.push_back({Kind::Link, url + 1});
                        break;
                    }
                    inlines(n, node);
                    if (url && *url) text(node, std::string(" (") + url + ")");
                    break;
                }
                default:
                    inlines(n, node);  // emphasis, strong, images: their text
                    break;
            }
        }
    }

    static void text(ImportNode& node, const std::string& s) {
        if (!node.items.empty() && node.items.back().kind == Kind::Text)
            node.items.back().text += s;
        else
            node.items.push_back({Kind::Text, s});
    }

    // A label written before a heading's text ("2-5 "), taken off in a file of ours.
    void dropLabel(ImportNode& node, std::size_t from) const {
        if (!ours_ || from >= node.items.size() || node.items[from].kind != Kind::Text) return;
        const std::string& t = node.items[from].text;
        if (const std::size_t length = label_length(t); length > 0)
            node.items[from].text = t.substr(length + 1);
    }

    static int labelDepth(const ImportNode& node) {
        if (node.items.empty() || node.items.front().kind != Kind::Text) return -1;
        const std::string& t = node.items.front().text;
        const std::size_t length = label_length(t);
        if (length == 0) return -1;
        return static_cast<int>(std::count(t.begin(), t.begin() + static_cast<long>(length), '-')) +
               1;
    }

  private:
    bool ours_;
};

// A record deeper than six levels as qndoc writes it: a paragraph of one strong run that opens
// with the record's anchor.
bool is_deep_record(cmark_node* n) {
    if (cmark_node_get_type(n) != CMARK_NODE_PARAGRAPH) return false;
    cmark_node* strong = cmark_node_first_child(n);
    if (!strong || cmark_node_next(strong) || cmark_node_get_type(strong) != CMARK_NODE_STRONG)
        return false;
    cmark_node* first = cmark_node_first_child(strong);
    return first && cmark_node_get_type(first) == CMARK_NODE_HTML_INLINE &&
           !anchor_of_html(literal(first)).empty();
}

struct Block {
    cmark_node* node;
    int heading;  // its level, 0 for body blocks, -1 for a deep record (depth from its label)
};

// The document's top-level blocks with their heading levels.
std::vector<Block> top_blocks(cmark_node* doc, bool ours) {
    std::vector<Block> blocks;
    for (cmark_node* n = cmark_node_first_child(doc); n; n = cmark_node_next(n)) {
        int heading =
            cmark_node_get_type(n) == CMARK_NODE_HEADING ? cmark_node_get_heading_level(n) : 0;
        if (ours && heading == 0 && is_deep_record(n)) heading = -1;
        blocks.push_back({n, heading});
    }
    return blocks;
}

// A body block's text at the end of `node`: a paragraph's inlines; lists, quotes, code blocks
// and rules as their Markdown, line by line.
void append_block_text(MarkdownReader& reader, ImportNode& node, cmark_node* n) {
    if (cmark_node_get_type(n) == CMARK_NODE_PARAGRAPH) {
        reader.inlines(n, node);
        return;
    }
    char* md = cmark_render_commonmark(n, CMARK_OPT_DEFAULT, 0);
    std::string_view text(md);
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (start > 0) node.items.push_back({Kind::Hard, ""});
        MarkdownReader::text(node, std::string(text.substr(start, end - start)));
        start = end + 1;
    }
    free(md);
}

}  // namespace

ImportNodes read_markdown_outline(const std::string& source, const std::string& title) {
    ImportNodes result;
    std::unique_ptr<cmark_node, NodeDeleter> doc(
        cmark_parse_document(source.data(), source.size(), CMARK_OPT_DEFAULT));
    const bool ours = source.rfind(MARKDOWN_MARK, 0) == 0;
    MarkdownReader reader(ours);
    const std::vector<Block> blocks = top_blocks(doc.get(), ours);
    const auto level1 =
        std::count_if(blocks.begin(), blocks.end(), [](const Block& b) { return b.heading == 1; });
    const bool anyHeading =
        std::any_of(blocks.begin(), blocks.end(), [](const Block& b) { return b.heading != 0; });
    if (!anyHeading) {
        result.error = "the file has no headings, so it holds no outline to import";
        return result;
    }
    // One first-level heading at the top (after qndoc's comment, if any) is the root; otherwise
    // the file's name is.
    std::size_t first = 0;
    while (first < blocks.size() && blocks[first].heading == 0 &&
           cmark_node_get_type(blocks[first].node) == CMARK_NODE_HTML_BLOCK &&
           literal(blocks[first].node).rfind(MARKDOWN_MARK, 0) == 0)
        ++first;
    const bool ownRoot = !(blocks[first].heading == 1 && level1 == 1);
    if (ownRoot) {
        ImportNode root;
        root.items.push_back({Kind::Text, title});
        result.nodes.push_back(std::move(root));
    }
    const int shift = ownRoot ? 1 : 0;
    bool bodyStarted = false;  // the current record has body blocks already
    enum class After { EmptyLine, GoesOn, NextLine } after = After::EmptyLine;
    for (const Block& b : blocks) {
        cmark_node* n = b.node;
        if (b.heading != 0) {
            ImportNode node;
            if (b.heading > 0) {
                reader.inlines(n, node);
                node.depth = b.heading - 1 + shift;
            } else {
                reader.inlines(cmark_node_first_child(n), node);
                node.depth = std::max(MarkdownReader::labelDepth(node), 6) + shift;
            }
            reader.dropLabel(node, 0);
            result.nodes.push_back(std::move(node));
            bodyStarted = false;
            after = After::EmptyLine;
            continue;
        }
        if (result.nodes.empty()) continue;  // cannot happen: a root was made
        ImportNode& node = result.nodes.back();
        if (cmark_node_get_type(n) == CMARK_NODE_HTML_BLOCK) {
            std::string html = literal(n);
            if (html.rfind(MARKDOWN_MARK, 0) == 0) continue;
            if (ours && !bodyStarted && html.rfind(MARKDOWN_GOES_ON, 0) == 0) {
                after = After::GoesOn;
                continue;
            }
            if (ours && !bodyStarted && html.rfind(MARKDOWN_NEXT_LINE, 0) == 0) {
                after = After::NextLine;
                continue;
            }
        }
        // Between the heading's line and the body an empty line (or as the comment said);
        // between two paragraphs an empty line.
        if (!bodyStarted) {
            if (after == After::GoesOn) {
                MarkdownReader::text(node, " ");
            } else {
                node.items.push_back({Kind::Hard, ""});
                if (after == After::EmptyLine) node.items.push_back({Kind::Hard, ""});
            }
        } else {
            node.items.push_back({Kind::Hard, ""});
            node.items.push_back({Kind::Hard, ""});
        }
        bodyStarted = true;
        append_block_text(reader, node, n);
    }
    return result;
}

}  // namespace qn
