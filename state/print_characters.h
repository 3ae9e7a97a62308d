// The three ordinary characters that stand for link glyphs wherever text leaves the editor
// (print-outs, ASCII exports, taken text blocks). Held in memory only: every start of the editor
// begins with the defaults.
#pragma once

#include <cstdint>

namespace qn {

struct PrintCharacters {
    std::uint8_t child = 'o';
    std::uint8_t crossReference = '=';
    std::uint8_t program = '>';
};

}  // namespace qn
