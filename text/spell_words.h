// The words a spelling check looks at in a record's body: runs of letters (the ASCII ones and the
// accented letters of code page 437) with apostrophes only between letters. A run that holds a
// digit is no word to check, and link glyphs, spaces and line ends of either kind end a word.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qn {

struct SpellWord {
    int offset = 0;  // from the start of the bytes given
    int length = 0;
    friend bool operator==(const SpellWord&, const SpellWord&) = default;
};

// True for the bytes that spell letters in code page 437: A-Z, a-z, the accented Latin letters
// (0x80-0x9A, 0xA0-0xA5) and sharp s (0xE1).
bool is_spelling_letter(std::uint8_t byte);

// The words of `body`, in order.
std::vector<SpellWord> spell_words(std::span<const std::uint8_t> body);

// The word at or just before `position` (a cursor standing right after a word names it), or an
// empty word at `position` when there is none.
SpellWord spell_word_at(std::span<const std::uint8_t> body, int position);

}  // namespace qn
