#include "text/word_match.h"

#include <utility>

#include "text/record_text.h"

namespace qn {

namespace {

// The small letters of code page 437 whose capitals it holds too, each with its capital.
constexpr std::pair<std::uint8_t, std::uint8_t> CP437_CASE_PAIRS[] = {
    {0x82, 0x90},  // é É
    {0x81, 0x9A},  // ü Ü
    {0xA4, 0xA5},  // ñ Ñ
    {0x87, 0x80},  // ç Ç
    {0x86, 0x8F},  // å Å
    {0x84, 0x8E},  // ä Ä
    {0x94, 0x99},  // ö Ö
    {0x91, 0x92},  // æ Æ
};

}  // namespace

std::uint8_t capitalOf(std::uint8_t b) {
    if (b >= 'a' && b <= 'z') return static_cast<std::uint8_t>(b - 'a' + 'A');
    for (const auto& [small, capital] : CP437_CASE_PAIRS)
        if (b == small) return capital;
    return b;
}

WordPattern::WordPattern(std::string_view word, bool caseSensitive)
    : word_(word), caseSensitive_(caseSensitive) {
    if (!caseSensitive_)
        for (char& c : word_) c = static_cast<char>(capitalOf(static_cast<std::uint8_t>(c)));
}

bool WordPattern::matches(int index, std::uint8_t textByte) const {
    const auto w = static_cast<std::uint8_t>(word_[static_cast<std::size_t>(index)]);
    if (w == ' ' && textByte == SOFT_BREAK) return !caseSensitive_ || index > 0;
    return (caseSensitive_ ? textByte : capitalOf(textByte)) == w;
}

bool WordPattern::matchesAt(const EditBuffer& buffer, int offset) const {
    const int n = length();
    if (n == 0 || offset < 0 || offset + n > buffer.rightLength() - 1) return false;
    for (int i = 0; i < n; ++i)
        if (!matches(i, buffer.byteAt(offset + i))) return false;
    return true;
}

int WordPattern::find(const EditBuffer& buffer, int from) const {
    const int last = buffer.rightLength() - 1 - length();  // the END_MARK is never matched
    for (int k = from < 0 ? 0 : from; k <= last; ++k) {
        if (!matches(0, buffer.byteAt(k))) continue;
        if (matchesAt(buffer, k)) return k;
    }
    return -1;
}

}  // namespace qn
