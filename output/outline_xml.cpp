// OPML and HTML export: see outline_export.h. Both are built as XML trees with pugixml, which
// does the escaping.
#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "output/outline_export.h"
#include "screen/cp437.h"
#include "text/record_text.h"

namespace qn {

namespace {

// Turns CP437 record bytes into UTF-8. Printable ASCII is the same in both and passes unchanged; a
// byte with no case of its own goes through append_cp437_utf8, so the breaks have to be tested
// before that.
std::string utf8_of(std::string_view bytes, bool lineEndsAsNewlines) {
    std::string out;
    for (unsigned char b : bytes) {
        if (b == SOFT_BREAK)
            out += lineEndsAsNewlines ? ' ' : ' ';
        else if (b == HARD_BREAK)
            out += '\n';
        else if (b < 0x80 && b >= 0x20)
            out += static_cast<char>(b);
        else
            append_cp437_utf8(out, b);  // glyphs as the characters the editor shows
    }
    return out;
}

// Record 12 becomes r12. The OPML reader takes the leading r of a cross-reference as a link inside
// the outline, and the HTML uses the same string for ids and for the links to them.
std::string anchor_of(const OutlineRecord& r) {
    return "r" + std::to_string(r.number.value);
}

// The entries of the record's glyphs in body order: +n child, -n other, as the link list counts.
const LinkEntry* entry_for(const OutlineRecord& r, bool child, int n) {
    // n starts at 1, and && stops early, so seen counts entries of the wanted group alone. With
    // links child, cross-reference, program, asking for other number 2 gives the program. Asking
    // past the last match gives null: a glyph without an entry.
    int seen = 0;
    for (const LinkEntry& e : r.links)
        if ((e.kind == LinkKind::Child) == child && ++seen == n) return &e;
    return nullptr;
}

std::string xml_text(const pugi::xml_document& doc, unsigned flags) {
    std::ostringstream out;
    doc.save(out, "  ", flags, pugi::encoding_utf8);
    return out.str();
}

}  // namespace

std::string export_opml(const Outline& outline) {
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node opml = doc.append_child("opml");
    opml.append_attribute("version") = "2.0";
    opml.append_child("head").append_child("title").text() = outline.title.c_str();
    pugi::xml_node body = opml.append_child("body");
    std::vector<pugi::xml_node> parents = {body};
    for (const OutlineRecord& r : outline.records) {
        // parents[0] is the body and parents[d + 1] the latest element at depth d, so cutting to
        // depth + 1 leaves the new element's parent last. After depths 0, 1, 2, a record at depth
        // 1 cuts the list to the body and the root. A record must be at most one level deeper than
        // the one before it, or resize fills the gap with null nodes.
        parents.resize(static_cast<std::size_t>(r.depth) + 1);
        pugi::xml_node element = parents.back().append_child("outline");
        parents.push_back(element);
        const FirstLine line = split_first_line(r.body);
        element.append_attribute("text") = utf8_of(line.first, false).c_str();
        if (!line.rest.empty()) {
            // The note goes on the first line's paragraph when a soft line end ended it.
            element.append_attribute("_note") =
                ((line.hardAfterFirst ? "" : " ") + utf8_of(line.rest, false)).c_str();
        }
        element.append_attribute("_qnId") = anchor_of(r).c_str();
        // The glyphs' targets in body order: c:rN child, x:rN cross-reference inside the
        // outline, x:N outside it, p program (its command in _qnCommands, one a line), - none.
        std::string links, commands;
        int children = 0, others = 0;
        // Covers the first line and the rest in one pass, because the reader uses up one token per
        // sign through text and then _note. A glyph without an entry still needs its token, or the
        // links after it would move to the wrong signs.
        for (unsigned char b : r.body) {
            if (!isLinkGlyph(b)) continue;
            const bool child = b == CHILD_GLYPH;
            const LinkEntry* e = entry_for(r, child, child ? ++children : ++others);
            if (!links.empty()) links += ' ';
            if (e == nullptr) {
                links += '-';
            } else if (e->kind == LinkKind::Program) {
                links += 'p';
                // The reader finds a command by counting the p tokens so far, so even an empty
                // command adds its newline to hold its place.
                commands += utf8_of(e->command, false) + "\n";
            } else {
                const auto target = outline.find(e->target);
                links += child ? "c:" : "x:";
                links +=
                    target ? anchor_of(outline.records[*target]) : std::to_string(e->target.value);
            }
        }
        if (!links.empty()) element.append_attribute("_qnLinks") = links.c_str();
        if (!commands.empty()) element.append_attribute("_qnCommands") = commands.c_str();
    }
    return xml_text(doc, pugi::format_default);
}

std::string export_html(const Outline& outline) {
    pugi::xml_document doc;
    pugi::xml_node html = doc.append_child("html");
    html.append_attribute("lang") = "en";
    pugi::xml_node head = html.append_child("head");
    head.append_child("meta").append_attribute("charset") = "utf-8";
    head.append_child("title").text() = outline.title.c_str();
    head.append_child("style").text() =
        "body{font-family:sans-serif;max-width:46em;margin:auto;line-height:1.4}"
        "p.body{white-space:pre-wrap}.label{color:#666;margin-right:.5em}"
        "code{background:#eee;padding:0 .2em}.deep{font-weight:bold}";
    pugi::xml_node page = html.append_child("body");
    for (const OutlineRecord& r : outline.records) {
        const FirstLine line = split_first_line(r.body);
        // Depths 0 to 5 give h1 to h6, the last heading HTML has; deeper records become a p with
        // class deep.
        const std::string tag = r.depth <= 5 ? "h" + std::to_string(r.depth + 1) : std::string("p");
        pugi::xml_node heading = page.append_child(tag.c_str());
        heading.append_attribute("id") = anchor_of(r).c_str();
        if (r.depth > 5) heading.append_attribute("class") = "deep";
        if (!r.label.empty()) {
            pugi::xml_node label = heading.append_child("span");
            label.append_attribute("class") = "label";
            label.text() = label_text(r.label).c_str();
        }
        // The lambdas hold these by reference: emit fills the heading first, then the body
        // paragraph once this variable is reassigned. The counters stay outside emit so that
        // glyphs in the rest go on counting from those in the first line.
        pugi::xml_node paragraph = heading;
        int children = 0, others = 0;
        std::string run;
        const auto flush = [&] {
            if (!run.empty()) paragraph.append_child(pugi::node_pcdata).set_value(run.c_str());
            run.clear();
        };
        const auto emit = [&](std::string_view bytes) {
            for (unsigned char b : bytes) {
                if (!isLinkGlyph(b)) {
                    run += utf8_of(std::string_view(reinterpret_cast<const char*>(&b), 1), false);
                    continue;
                }
                // Text gathered so far must enter the tree before a code or a element is appended,
                // or it would land after it.
                flush();
                const bool child = b == CHILD_GLYPH;
                const LinkEntry* e = entry_for(r, child, child ? ++children : ++others);
                if (e != nullptr && e->kind == LinkKind::Program) {
                    paragraph.append_child("code").text() = utf8_of(e->command, false).c_str();
                    continue;
                }
                // Without a target the glyph becomes plain text in run: ? when it has no entry, or
                // (record 40) when record 40 is not in the outline.
                const auto target = e ? outline.find(e->target) : std::nullopt;
                if (!target) {
                    run += e ? "(record " + std::to_string(e->target.value) + ")" : "?";
                    continue;
                }
                const OutlineRecord& t = outline.records[*target];
                pugi::xml_node a = paragraph.append_child("a");
                a.append_attribute("href") = ("#" + anchor_of(t)).c_str();
                a.text() = (t.label.empty() ? std::string("top") : label_text(t.label)).c_str();
            }
            flush();
        };
        emit(line.first);
        if (!line.rest.empty()) {
            paragraph = page.append_child("p");
            paragraph.append_attribute("class") = "body";
            emit(line.rest);
        }
    }
    // Without these flags pugixml would write an XML declaration after the doctype and self-close
    // empty elements, which HTML parsers read as start tags left open.
    return "<!DOCTYPE html>\n" + xml_text(doc, pugi::format_default | pugi::format_no_declaration |
                                                   pugi::format_no_empty_element_tags);
}

}  // namespace qn
