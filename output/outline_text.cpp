// The plain listing of qndoc export: the print-out's layout (a four-blank margin, the label
// between two lines of 75 dashes, the body with its glyphs as the print characters) without the
// printer's pages, in UTF-8.
#include <string>

#include "output/outline_export.h"
#include "output/printout.h"
#include "screen/cp437.h"
#include "text/record_text.h"

namespace qn {

namespace {

constexpr std::string_view MARGIN = "    ";

void label_lines(std::string& out, const std::vector<int>& label) {
    out += MARGIN;
    int width = 1;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const std::string number = std::to_string(label[i]);
        out += number;
        width += static_cast<int>(number.size());
        if (i + 1 == label.size()) break;
        out += '-';
        ++width;
        if (width >= LABEL_WIDTH) {  // as the print-out breaks a long label
            out += '\n';
            out += MARGIN;
            width = 1;
        }
    }
    out += '\n';
}

}  // namespace

std::string export_text(const Outline& outline, const PrintCharacters& characters) {
    const std::string dashes = std::string(MARGIN) + std::string(75, '-') + "\n";
    std::string out;
    for (const OutlineRecord& r : outline.records) {
        out += dashes;
        label_lines(out, r.label);
        out += dashes;
        out += MARGIN;
        for (unsigned char b : r.body) {
            if (isLineEnd(b)) {
                out += '\n';
                out += MARGIN;
            } else if (b == CHILD_GLYPH) {
                out += static_cast<char>(characters.child);
            } else if (b == XREF_GLYPH) {
                out += static_cast<char>(characters.crossReference);
            } else if (b == PROGRAM_GLYPH) {
                out += static_cast<char>(characters.program);
            } else if (b < 0x20) {
                out += ' ';
            } else {
                append_cp437_utf8(out, b);
            }
        }
        out += '\n';
    }
    return out;
}

}  // namespace qn
