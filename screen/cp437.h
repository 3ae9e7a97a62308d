// Code page 437, the PC character set: the Unicode character each byte is drawn as, and the byte
// that typed or pasted Unicode text stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

// The character the Linux console draws for the byte; 0x00 is a space, 0x7F U+2302, 0xFF U+00A0.
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte that shows c, including the glyph bytes below 0x20; nullopt when the code page lacks c.
// A few look-alikes (Greek beta for sharp s, the ohm sign for omega...) map as the Linux console
// maps them.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

// Decodes UTF-8 text into code points; nullopt when the bytes are not valid UTF-8 (overlong
// forms, surrogates and code points past U+10FFFF included).
std::optional<std::u32string> decode_utf8(std::string_view text);

// A file name as the screen shows it, in code page 437: a name that is valid UTF-8 gets each
// character's byte, or '?' where the code page lacks it; other names keep their bytes. Only for
// showing: files are opened and deleted by their exact bytes.
std::string file_name_for_screen(std::string_view name);

// Appends the UTF-8 encoding of a code point (invalid ones as U+FFFD).
void append_utf8(std::string& out, char32_t c);

// Appends the UTF-8 encoding of the byte's glyph; every glyph is one column wide.
inline void append_cp437_utf8(std::string& out, std::uint8_t byte) {
    append_utf8(out, cp437_to_unicode(byte));
}

}  // namespace qn
