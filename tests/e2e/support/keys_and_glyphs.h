// The bytes an xterm-like terminal sends for the keys the tests press, and the link glyphs as the
// screen shows them (code page 437 in Unicode), as UTF-8 to compare with text and as cells.
#pragma once

namespace qn::e2e {

inline constexpr const char* ESC = "\x1b";
inline constexpr const char* UP = "\x1b[A";
inline constexpr const char* DOWN = "\x1b[B";
inline constexpr const char* RIGHT = "\x1b[C";
inline constexpr const char* LEFT = "\x1b[D";
inline constexpr const char* SHIFT_RIGHT = "\x1b[1;2C";
inline constexpr const char* SHIFT_LEFT = "\x1b[1;2D";
inline constexpr const char* SHIFT_DOWN = "\x1b[1;2B";
inline constexpr const char* SHIFT_END = "\x1b[1;2F";
inline constexpr const char* F10 = "\x1b[21~";

inline constexpr const char* CHILD = "\u263A";
inline constexpr const char* XREF = "\u25AC";
inline constexpr const char* PROGRAM = "\u25BA";
inline constexpr char32_t CHILD_CELL = U'\u263A';
inline constexpr char32_t PROGRAM_CELL = U'\u25BA';

}  // namespace qn::e2e
