// How FIND WORD and REPLACE WORD compare their word with the text. A space in the word also
// matches a SOFT_BREAK, so words split by word wrap are found; a HARD_BREAK matches nothing, so a
// match never crosses a line end the user typed. Without case sensitivity the word is compared
// in capitals and a small letter of the text matches its capital. Matches need not be whole
// words. Besides a-z, the code page 437 letters that have both cases there match their
// capitals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/edit_buffer.h"

namespace qn {

class WordPattern {
  public:
    WordPattern(std::string_view word, bool caseSensitive);

    bool empty() const { return word_.empty(); }
    int length() const { return static_cast<int>(word_.size()); }
    // Whether the text byte matches the word's byte at `index`.
    bool matches(int index, std::uint8_t textByte) const;
    // Whether the word matches the text from `offset` (EditBuffer::byteAt offsets, 0 or more).
    bool matchesAt(const EditBuffer& buffer, int offset) const;
    // The offset of the next match at or after `from`, or -1 when the text ends first.
    int find(const EditBuffer& buffer, int from) const;

  private:
    std::string word_;  // in capitals without case sensitivity
    bool caseSensitive_;
};

// The capital of a small letter, a-z and the code page 437 letters with both cases there (é, ü,
// ñ, ç, å, ä, ö, æ); every other byte as it is.
std::uint8_t capitalOf(std::uint8_t b);

}  // namespace qn
