/*
 * Holds the byte work of the exchange and touches no file or screen. For an export, export_bytes()
 * builds the whole output and append_offset() finds where it joins an existing file. For an
 * import, file_text() first decides whether the bytes are UTF-8 and brings them to code page 437
 * if so; import_bytes() then cleans them and feeds them one at a time to LineBreaker, which breaks
 * long lines and enforces the size limit.
 */
#include "output/ascii_text.h"

#include <algorithm>

#include "screen/cp437.h"
#include "text/record_text.h"

namespace qn {

std::string export_bytes(std::string_view body, const PrintCharacters& characters) {
    std::string out;
    // The 3 is for the closing CR LF and Ctrl+Z; the eighth is an estimate for line ends and
    // UTF-8, and the string grows if it falls short.
    out.reserve(body.size() + body.size() / 8 + 3);
    // A print character may itself lie above 127, so it needs the same UTF-8 step as a letter.
    const auto put = [&out](std::uint8_t c) {
        if (c >= 128)
            append_cp437_utf8(out, c);
        else
            out.push_back(static_cast<char>(c));
    };
    for (char ch : body) {
        const auto b = static_cast<std::uint8_t>(ch);
        // The bytes with a meaning of their own are tested before the ranges below, so that no
        // range claims one of them first.
        if (b == SOFT_BREAK || b == HARD_BREAK) {
            out += "\r\n";
        } else if (b == END_MARK) {
            break;
        } else if (b == CHILD_GLYPH) {
            put(characters.child);
        } else if (b == XREF_GLYPH) {
            put(characters.crossReference);
        } else if (b == PROGRAM_GLYPH) {
            put(characters.program);
        } else if (b >= 128) {
            append_cp437_utf8(out, b);
        } else {
            out.push_back(b < 32 ? ' ' : ch);
        }
    }
    out += "\r\n";
    out.push_back(CTRL_Z);
    return out;
}

off_t append_offset(std::string_view tail, off_t fileSize) {
    const auto z = tail.find(CTRL_Z);
    if (z == std::string_view::npos) return fileSize;
    // Turns a place in the tail into a place in the file: with 1000 bytes, a tail of 128 and
    // Ctrl+Z at 127, it gives 1000 - 128 + 127 = 999, so the new text starts on top of the old
    // mark.
    return fileSize - static_cast<off_t>(tail.size()) + static_cast<off_t>(z);
}

// Typing "  notes.txt old" gives "notes.txt"; nothing but blanks gives an empty name.
std::string typed_file_name(std::string_view typed) {
    const auto first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    typed.remove_prefix(first);
    return std::string(typed.substr(0, typed.find(' ')));
}

namespace {

// Line breaking as characters arrive: the line under way is the bytes after lineStart.
class LineBreaker {
  public:
    explicit LineBreaker(std::size_t limit) : limit_(limit) {}

    // False when the character no longer fits.
    bool add(char ch) {
        ImportedText& t = text_;
        // A line end is taken before the width is checked, so a line of exactly 75 characters
        // stays whole.
        if (ch == '\n') return push(ch, true);
        if (t.bytes.size() - lineStart_ < static_cast<std::size_t>(LINE_CHARACTERS))
            return push(ch, false);
        // The line holds 75 characters: this one would be its 76th.
        if (ch == ' ') return push(static_cast<char>(SOFT_BREAK), true);
        // With the last blank at place 70 of the line, counted from 0, the four characters after
        // it open the new line and this one becomes its fifth. The blank is replaced, so the break
        // costs no extra byte.
        const auto blank = t.bytes.find_last_of(' ');
        if (blank != std::string::npos && blank >= lineStart_) {
            t.bytes[blank] = static_cast<char>(SOFT_BREAK);
            ++t.lines;
            lineStart_ = blank + 1;
            return push(ch, false);
        }
        // Break and character need two bytes; checking both first keeps a break from being added
        // without its character.
        if (t.bytes.size() + 2 > limit_) return false;
        push(static_cast<char>(SOFT_BREAK), true);
        return push(ch, false);
    }
    ImportedText take() { return std::move(text_); }

  private:
    bool push(char ch, bool lineEnd) {
        // All growth of the text passes through here, which is what keeps it within the limit.
        if (text_.bytes.size() >= limit_) return false;
        text_.bytes.push_back(ch);
        if (lineEnd) {
            ++text_.lines;
            lineStart_ = text_.bytes.size();
        }
        return true;
    }

    std::size_t limit_;
    std::size_t lineStart_ = 0;
    ImportedText text_;
};

}  // namespace

ImportedText import_bytes(std::string_view file, std::size_t limit, bool cp437) {
    LineBreaker lines(limit);
    std::size_t i = 0;
    for (; i < file.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(file[i]);
        // Kept because 141 uses up two bytes: if its blank does not fit, neither byte may count as
        // taken.
        const std::size_t at = i;
        char ch;
        if (b == '\n') {
            ch = '\n';
        } else if (b < 32) {
            ch = ' ';
        } else if (b < 128) {
            ch = static_cast<char>(b);
        } else if (cp437) {
            // Each input byte gives one character here, so `taken` can be compared with the
            // positions in FileText::standIns.
            ch = b == 255 ? ' ' : static_cast<char>(b);
        } else if (b == 255) {
            break;
        } else if (b == 141) {
            ch = ' ';
            ++i;
        } else if (b < 160) {
            ch = ' ';
        } else {
            // For example 225 becomes 97, the letter 'a'.
            ch = static_cast<char>(b - 128);
        }
        if (!lines.add(ch)) {
            i = at;
            break;
        }
    }
    ImportedText text = lines.take();
    // A 141 as the very last byte moves i one past the end, so it is brought back to the size.
    text.taken = std::min(i, file.size());
    return text;
}

namespace {

// Bytes of a UTF-8 sequence by its lead byte; 0 for a continuation byte or an invalid lead.
int sequence_length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 would pass the end of
    // Unicode.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

FileText file_text(std::string_view raw, bool fromFileStart, bool toFileEnd) {
    FileText text;
    std::string_view part = raw;
    // A part read from the middle of a file may begin inside a character, and a part that
    // stops before the file's end may end inside one: those pieces are not the file's fault.
    if (!fromFileStart) {
        // A sequence has at most four bytes, so at most three continuation bytes can be left over
        // from a character cut at the front.
        std::size_t skip = 0;
        while (skip < 3 && skip < part.size() &&
               (static_cast<std::uint8_t>(part[skip]) & 0xC0) == 0x80)
            ++skip;
        part.remove_prefix(skip);
    }
    for (std::size_t back = 1; !toFileEnd && back <= 3 && back <= part.size(); ++back) {
        // Steps back to the nearest lead byte. For a part ending in E2 82, the 82 gives 0, then E2
        // needs 3 bytes where only 2 are there, so both are removed; a complete character stays.
        const int need = sequence_length(static_cast<std::uint8_t>(part[part.size() - back]));
        if (need == 0) continue;
        if (need > static_cast<int>(back)) part.remove_suffix(back);
        break;
    }
    const auto decoded = decode_utf8(part);
    if (!decoded) {
        // The untrimmed bytes are handed on, since the trimming above only makes sense for UTF-8.
        text.bytes = std::string(raw);
        return text;
    }
    text.utf8 = true;
    text.bytes.reserve(decoded->size());
    for (char32_t c : *decoded) {
        if (c < 0x80) {
            text.bytes.push_back(static_cast<char>(c));
            continue;
        }
        const auto b = unicode_to_cp437(c);
        // A byte below 0x20 is refused because import_bytes() would turn it into a blank or a line
        // end.
        if (b && *b >= 0x80) {
            text.bytes.push_back(static_cast<char>(*b));
        } else {
            // Noted before the '?' is added, so it is that character's own index, and the list
            // ascends as a binary search needs. A '?' that stood in the file is not listed.
            text.standIns.push_back(text.bytes.size());
            text.bytes.push_back('?');
        }
    }
    return text;
}

}  // namespace qn
