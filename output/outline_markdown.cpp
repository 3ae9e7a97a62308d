// Markdown export: see outline_export.h.
#include <string>

#include "output/outline_export.h"
#include "screen/cp437.h"
#include "text/record_text.h"

namespace qn {

namespace {

// Renders an outline as one Markdown string, the mark first and then each record in the order the
// outline holds them. For a record the body is split into first line and rest; both go through the
// same inline conversion, which escapes plain characters and turns each link glyph into a link or
// code quotes. Glyphs carry no target, so the two parts share a pair of running counters that
// match the nth glyph to the nth entry of the record's link list. The first line must therefore be
// converted before the rest.
constexpr int MAX_HEADING_DEPTH = 5;  // depth 5 below the root is heading level 6

std::string anchor_of(const OutlineRecord& r) {
    // Used for both the id in a heading and the "#" target of a link, so the two can't drift
    // apart: record 12 is "r12" in each.
    return "r" + std::to_string(r.number.value);
}

// The record's name in a link: its label, or the first line for the branch root.
std::string link_text(const OutlineRecord& r) {
    // A record with an empty label is shown as the fixed word "top". The reader resolves a link by
    // its anchor alone, so this wording is for people only.
    if (!r.label.empty()) return label_text(r.label);
    return "top";
}

// Characters that would otherwise start Markdown syntax inside a line.
bool needs_escape(char c) {
    switch (c) {
        case '\\':
        case '`':
        case '*':
        case '_':
        case '[':
        case ']':
        case '<':
        case '>':
        case '&':
        case '!':
        case '|':
        case '~':
            return true;
        default:
            return false;
    }
}

// At a line's start these would make a heading, a list, a quote or a rule.
bool needs_escape_at_start(char c) {
    return c == '#' || c == '-' || c == '+' || c == '=' || c == '>';
}

class MarkdownWriter {
  public:
    explicit MarkdownWriter(const Outline& outline) : outline_(outline) {}

    // `bytes` is a run of body text of `record`; `glyphs` counts the glyphs before it.
    std::string inline_text(const OutlineRecord& record, std::string_view bytes, int& children,
                            int& others) const {
        // Both counters are raised here and keep their values for the caller, which passes the
        // same pair for the record's next run. Each call begins as if at a line's start.
        std::string out;
        bool lineStart = true;
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto b = static_cast<std::uint8_t>(bytes[i]);
            if (b == SOFT_BREAK || b == HARD_BREAK) {
                // A run of line ends is taken as a whole, and soft ends count only when no hard
                // one is among them: soft then hard gives one backslash line end, two hard ones an
                // empty line.
                std::size_t hard = 0;
                std::size_t j = i;
                bool soft = false;
                for (; j < bytes.size(); ++j) {
                    const auto e = static_cast<std::uint8_t>(bytes[j]);
                    if (e == HARD_BREAK)
                        ++hard;
                    else if (e == SOFT_BREAK)
                        soft = true;
                    else
                        break;
                }
                if (hard == 0)
                    out += soft ? "\n" : "";
                else if (hard == 1)
                    out += "\\\n";
                else
                    out += "\n\n";
                i = j;
                lineStart = true;
                continue;
            }
            if (b == ' ' && (lineStart || next_is_line_end(bytes, i))) {
                out += "&#32;";  // kept where Markdown would drop it
            } else if (b == CHILD_GLYPH) {
                // The sign tells link() which group to search, and counting from 1 keeps zero out:
                // the second child glyph asks for +2, the first cross-reference or program glyph
                // for -1.
                out += link(record, +(++children));
            } else if (isCrossOrProgramGlyph(b)) {
                out += link(record, -(++others));
            } else if (b < 0x80) {
                const char c = static_cast<char>(b);
                if (needs_escape(c) || (lineStart && needs_escape_at_start(c))) out += '\\';
                // Moves i to the last digit of the run, so the increment below goes on with the
                // character after it.
                if (lineStart && c >= '0' && c <= '9')
                    out += digits_at_start(bytes, i);
                else
                    out += c;
            } else {
                append_cp437_utf8(out, b);
            }
            lineStart = false;
            ++i;
        }
        return out;
    }

    std::string write() const {
        std::string out(MARKDOWN_MARK);
        // The mark has to be the very first bytes of the output, since the reader compares it with
        // the start of the source.
        out += " from \"" + outline_.title +
               "\": a heading for each record, links lead to the records' anchors. -->\n";
        for (const OutlineRecord& r : outline_.records) record(out, r);
        return out;
    }

  private:
    static bool next_is_line_end(std::string_view bytes, std::size_t i) {
        return i + 1 >= bytes.size() || isLineEnd(static_cast<std::uint8_t>(bytes[i + 1]));
    }

    // A run of digits at a line's start followed by "." or ")" would start a numbered list.
    static std::string digits_at_start(std::string_view bytes, std::size_t& i) {
        // For "12. x" this returns "12\" and leaves i on the "2"; the caller's next step adds the
        // ".", giving "12\. x". A number without "." or ")" after it stays as it is.
        std::size_t j = i;
        while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9') ++j;
        std::string s(bytes.substr(i, j - i));
        if (j < bytes.size() && (bytes[j] == '.' || bytes[j] == ')')) s += '\\';
        i = j - 1;
        return s;
    }

    std::string link(const OutlineRecord& record, int ordinal) const {
        // Entries of the other group are skipped without being counted, so child links and the
        // rest may be mixed in the list. With ordinal -2 the second entry that is not a child link
        // is taken.
        std::size_t seen = 0;
        const LinkEntry* entry = nullptr;
        for (const LinkEntry& e : record.links) {
            const bool child = e.kind == LinkKind::Child;
            if ((ordinal > 0) != child) continue;
            if (++seen == static_cast<std::size_t>(ordinal > 0 ? ordinal : -ordinal)) {
                entry = &e;
                break;
            }
        }
        if (entry == nullptr) return ordinal > 0 ? "o" : "=";  // a glyph without its entry
        if (entry->kind == LinkKind::Program) return code_quotes(entry->command);
        const auto target = outline_.find(entry->target);
        // A target that is not in this outline has no anchor to lead to, so its number is written
        // as plain text.
        if (!target) return "(record " + std::to_string(entry->target.value) + ")";
        const OutlineRecord& t = outline_.records[*target];
        return "[" + link_text(t) + "](#" + anchor_of(t) + ")";
    }

    static std::string code_quotes(const std::string& command) {
        std::string text;
        for (unsigned char c : command) {
            if (c < 0x80)
                text += static_cast<char>(c);
            else
                append_cp437_utf8(text, c);
        }
        // Backslashes don't escape inside code quotes, so the fence must be longer than any run of
        // backquotes in the command: "a``b" gets a fence of three.
        std::size_t longest = 0, run = 0;
        for (char c : text) {
            run = c == '`' ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const std::string fence(longest + 1, '`');
        // A space inside the quotes keeps an empty or quote-edged command apart from them.
        return fence + " " + text + " " + fence;
    }

    void record(std::string& out, const OutlineRecord& r) const {
        const FirstLine line = split_first_line(r.body);
        int children = 0, others = 0;
        const std::string title = inline_text(r, line.first, children, others);
        const std::string label = r.label.empty() ? "" : label_text(r.label) + " ";
        out += '\n';
        // Depth 0 gets one "#" and depth 5 six, the most Markdown allows. Below that the label
        // matters: the reader works out a bold record's depth from the hyphens in it.
        if (r.depth <= MAX_HEADING_DEPTH) {
            out += std::string(static_cast<std::size_t>(r.depth + 1), '#') + " <a id=\"" +
                   anchor_of(r) + "\"></a>" + label + title + "\n";
        } else {
            out += "**<a id=\"" + anchor_of(r) + "\"></a>" + label + title + "**\n";
        }
        std::string_view restBytes = line.rest;
        // The empty line Markdown needs after a heading already stands for this second hard end,
        // so it is taken off the rest and not written twice.
        const bool emptyLine = line.hardAfterFirst && !restBytes.empty() &&
                               static_cast<std::uint8_t>(restBytes.front()) == HARD_BREAK;
        if (emptyLine) restBytes.remove_prefix(1);
        const std::string rest = inline_text(r, restBytes, children, others);
        // A record of a single line ends with its heading and gets no comment about how that line
        // ended.
        if (rest.empty() && !emptyLine && line.rest.empty()) return;
        out += '\n';
        if (!line.hardAfterFirst)
            out += std::string(MARKDOWN_GOES_ON) + "\n\n";
        else if (!emptyLine)
            out += std::string(MARKDOWN_NEXT_LINE) + "\n\n";
        out += rest + "\n";
    }

    const Outline& outline_;
};

}  // namespace

// Names are matched exactly, in lower case; any other name gives nullopt.
std::optional<ExportFormat> export_format_named(std::string_view name) {
    if (name == "markdown" || name == "md") return ExportFormat::Markdown;
    if (name == "opml") return ExportFormat::Opml;
    if (name == "html") return ExportFormat::Html;
    if (name == "text") return ExportFormat::Text;
    if (name == "json") return ExportFormat::Json;
    return std::nullopt;
}

std::string export_markdown(const Outline& outline) {
    return MarkdownWriter(outline).write();
}

}  // namespace qn
