#include "output/ascii_text.h"

#include "text/record_text.h"

namespace qn {

std::string export_bytes(std::string_view body, const PrintCharacters& characters) {
    std::string out;
    out.reserve(body.size() + body.size() / 8 + 3);
    for (char ch : body) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == SOFT_BREAK || b == HARD_BREAK) {
            out += "\r\n";
        } else if (b == END_MARK) {
            break;
        } else if (b == CHILD_GLYPH) {
            out.push_back(static_cast<char>(characters.child));
        } else if (b == XREF_GLYPH) {
            out.push_back(static_cast<char>(characters.crossReference));
        } else if (b == PROGRAM_GLYPH) {
            out.push_back(static_cast<char>(characters.program));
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
    return fileSize - static_cast<off_t>(tail.size()) + static_cast<off_t>(z);
}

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
        if (ch == '\n') return push(ch, true);
        if (t.bytes.size() - lineStart_ < static_cast<std::size_t>(LINE_CHARACTERS))
            return push(ch, false);
        // The line holds 75 characters: this one would be its 76th.
        if (ch == ' ') return push(static_cast<char>(SOFT_BREAK), true);
        const auto blank = t.bytes.find_last_of(' ');
        if (blank != std::string::npos && blank >= lineStart_) {
            t.bytes[blank] = static_cast<char>(SOFT_BREAK);
            ++t.lines;
            lineStart_ = blank + 1;
            return push(ch, false);
        }
        if (t.bytes.size() + 2 > limit_) return false;
        push(static_cast<char>(SOFT_BREAK), true);
        return push(ch, false);
    }
    ImportedText take() { return std::move(text_); }

  private:
    bool push(char ch, bool lineEnd) {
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

ImportedText import_bytes(std::string_view file, std::size_t limit) {
    LineBreaker lines(limit);
    for (std::size_t i = 0; i < file.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(file[i]);
        char ch;
        if (b == 255) break;
        if (b == '\n') {
            ch = '\n';
        } else if (b < 32) {
            ch = ' ';
        } else if (b < 128) {
            ch = static_cast<char>(b);
        } else if (b == 141) {
            ch = ' ';
            ++i;
        } else if (b < 160) {
            ch = ' ';
        } else {
            ch = static_cast<char>(b - 128);
        }
        if (!lines.add(ch)) break;
    }
    return lines.take();
}

}  // namespace qn
