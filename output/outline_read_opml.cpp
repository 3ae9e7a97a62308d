// The OPML reader of qndoc import, on pugixml's tree of the file.
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "output/outline_nodes.h"

namespace qn {

namespace {

using Kind = ImportItem::Kind;

// The characters the editor shows for its glyphs, as qndoc export writes them.
constexpr std::string_view CHILD_SIGN = "\u263A";    // ☺
constexpr std::string_view XREF_SIGN = "\u25AC";     // ▬
constexpr std::string_view PROGRAM_SIGN = "\u25BA";  // ►

struct Links {
    std::vector<std::string> tokens;  // from _qnLinks
    std::vector<std::string> commands;
    std::size_t next = 0;
    bool ours = false;
};

void add_text(ImportNode& node, std::string_view s) {
    if (s.empty()) return;
    if (!node.items.empty() && node.items.back().kind == Kind::Text)
        node.items.back().text += s;
    else
        node.items.push_back({Kind::Text, std::string(s)});
}

// Text with line ends and, in an element of ours, the glyph signs that stand for its links.
void add_marked(ImportNode& node, std::string_view s, Links& links) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\n') {
            node.items.push_back({Kind::Hard, ""});
            ++i;
            continue;
        }
        if (s[i] == '\r') {
            ++i;
            continue;
        }
        std::string_view sign;
        if (links.ours)
            for (std::string_view g : {CHILD_SIGN, XREF_SIGN, PROGRAM_SIGN})
                if (s.substr(i, g.size()) == g) sign = g;
        if (sign.empty()) {
            // One whole character: a UTF-8 lead byte and its continuation bytes.
            std::size_t end = i + 1;
            while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
            add_text(node, s.substr(i, end - i));
            i = end;
            continue;
        }
        i += sign.size();
        const std::string token =
            links.next < links.tokens.size() ? links.tokens[links.next++] : std::string("-");
        if (token.rfind("c:", 0) == 0) {
            node.items.push_back({Kind::Child, token.substr(2)});
        } else if (token.rfind("x:", 0) == 0) {
            const std::string target = token.substr(2);
            const bool named = !target.empty() && target[0] == 'r';
            node.items.push_back({named ? Kind::Xref : Kind::Number, target});
        } else if (token == "p") {
            const std::size_t n = static_cast<std::size_t>(
                std::count(links.tokens.begin(), links.tokens.begin() + links.next, "p"));
            node.items.push_back(
                {Kind::Program, n - 1 < links.commands.size() ? links.commands[n - 1] : ""});
        } else {
            add_text(node, "?");  // a glyph that had no link
        }
    }
}

std::vector<std::string> split(std::string_view s, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < s.size()) {
        const std::size_t end = std::min(s.find(by, start), s.size());
        parts.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void read_outline_elements(pugi::xml_node parent, int depth, ImportNodes& result) {
    for (pugi::xml_node e = parent.child("outline"); e; e = e.next_sibling("outline")) {
        ImportNode node;
        node.depth = depth;
        node.anchor = e.attribute("_qnId").value();
        Links links;
        links.ours = !node.anchor.empty();
        links.tokens = split(e.attribute("_qnLinks").value(), ' ');
        links.commands = split(e.attribute("_qnCommands").value(), '\n');
        add_marked(node, e.attribute("text").value(), links);
        const std::string note = e.attribute("_note").value();
        if (!note.empty()) {
            // A note of ours that begins with a space goes on the first line's paragraph.
            if (links.ours && note[0] == ' ') {
                add_text(node, " ");
                add_marked(node, std::string_view(note).substr(1), links);
            } else {
                node.items.push_back({Kind::Hard, ""});
                add_marked(node, note, links);
            }
        }
        result.nodes.push_back(std::move(node));
        read_outline_elements(e, depth + 1, result);
    }
}

}  // namespace

ImportNodes read_opml_outline(const std::string& source, const std::string& title) {
    ImportNodes result;
    pugi::xml_document doc;
    // Line ends inside attributes are the notes' own: no conversion to spaces.
    const unsigned flags = pugi::parse_default & ~pugi::parse_wconv_attribute;
    const pugi::xml_parse_result parsed = doc.load_buffer(source.data(), source.size(), flags);
    if (!parsed) {
        result.error = std::string("the file is not well-formed XML (") + parsed.description() +
                       " at byte " + std::to_string(parsed.offset) + ")";
        return result;
    }
    const pugi::xml_node body = doc.child("opml").child("body");
    if (!body || !body.child("outline")) {
        result.error = "the file has no OPML outline (opml/body/outline)";
        return result;
    }
    // One outline element at the top is the root; several get the file's name as theirs.
    const bool ownRoot = body.child("outline").next_sibling("outline");
    if (ownRoot) {
        ImportNode root;
        std::string head = doc.child("opml").child("head").child_value("title");
        root.items.push_back({Kind::Text, head.empty() ? title : head});
        result.nodes.push_back(std::move(root));
    }
    read_outline_elements(body, ownRoot ? 1 : 0, result);
    return result;
}

}  // namespace qn
