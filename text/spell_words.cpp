#include "text/spell_words.h"

namespace qn {

namespace {

bool is_digit(std::uint8_t b) {
    return b >= '0' && b <= '9';
}
// Bytes that may stand inside a run: letters, digits (which disqualify it) and apostrophes.
bool in_run(std::uint8_t b) {
    return is_spelling_letter(b) || is_digit(b) || b == '\'';
}

// The word that the run [start, end) holds, with its leading and trailing apostrophes dropped;
// empty when the run holds a digit or no letter.
SpellWord word_of_run(std::span<const std::uint8_t> body, int start, int end) {
    for (int i = start; i < end; ++i)
        if (is_digit(body[i])) return {start, 0};
    while (start < end && body[start] == '\'') ++start;
    while (end > start && body[end - 1] == '\'') --end;
    return {start, end - start};
}

}  // namespace

bool is_spelling_letter(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0x80 && b <= 0x9A) ||
           (b >= 0xA0 && b <= 0xA5) || b == 0xE1;
}

std::vector<SpellWord> spell_words(std::span<const std::uint8_t> body) {
    std::vector<SpellWord> words;
    const int size = static_cast<int>(body.size());
    int i = 0;
    while (i < size) {
        if (!in_run(body[i])) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < size && in_run(body[i])) ++i;
        const SpellWord word = word_of_run(body, start, i);
        if (word.length > 0) words.push_back(word);
    }
    return words;
}

SpellWord spell_word_at(std::span<const std::uint8_t> body, int position) {
    const int size = static_cast<int>(body.size());
    if (position < 0 || position > size) return {position < 0 ? 0 : size, 0};
    int start = position;
    if (start == size || !in_run(body[start])) {
        if (start == 0 || !in_run(body[start - 1])) return {position, 0};
    }
    while (start > 0 && in_run(body[start - 1])) --start;
    int end = position;
    while (end < size && in_run(body[end])) ++end;
    const SpellWord word = word_of_run(body, start, end);
    return word.length > 0 ? word : SpellWord{position, 0};
}

}  // namespace qn
