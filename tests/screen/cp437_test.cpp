/*
 * Pins the mapping between code page 437 bytes and Unicode in both directions, the UTF-8 appended
 * for a glyph, and the conversion of file names to screen bytes. Tables sample single glyphs and
 * names, while a loop over the bytes checks that a glyph read back gives the byte it came from.
 * The tests share no state.
 */
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qn {
namespace {

TEST(Cp437Test, GlyphsOfTheBytesTheEditorShows) {
    const struct {
        std::uint8_t byte;
        char32_t unicode;
    } cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'},
        {0x16, U'\u25AC'}, {0x41, U'A'},      {0x7F, U'\u2302'}, {0x82, U'\u00E9'},
        {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'}, {0xB3, U'\u2502'},
        {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xBB, U'\u2557'}, {0xDA, U'\u250C'},
        {0xD9, U'\u2518'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
        {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) {
        // The casts make a mismatch print as numbers; int(c.byte) does the same for a byte that
        // would stream as a character.
        EXPECT_EQ(static_cast<std::uint32_t>(cp437_to_unicode(c.byte)),
                  static_cast<std::uint32_t>(c.unicode))
            << "byte " << int(c.byte);
    }
}

// Input must give back the byte that was shown; the code page has no duplicates but 0x00/0x20.
TEST(Cp437Test, EveryGlyphMapsBackToItsByte) {
    std::set<char32_t> seen;
    // Starts at 1 because byte 0 has the same blank glyph as 0x20 and would fail the duplicate
    // check at byte 32.
    for (int b = 1; b < 256; ++b) {
        const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(u).second) << "glyph of byte " << b << " appears twice";
        EXPECT_EQ(unicode_to_cp437(u), std::optional<std::uint8_t>(b)) << "byte " << b;
    }
    EXPECT_EQ(unicode_to_cp437(U' '), std::optional<std::uint8_t>(0x20));
}

TEST(Cp437Test, LookAlikesMapAndOthersAreMissing) {
    EXPECT_EQ(unicode_to_cp437(U'\u03B2'), std::optional<std::uint8_t>(0xE1));  // beta
    EXPECT_EQ(unicode_to_cp437(U'\u2126'), std::optional<std::uint8_t>(0xEA));  // ohm sign
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), std::nullopt);                       // euro
    EXPECT_EQ(unicode_to_cp437(U'\u4E2D'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(U'\0'), std::nullopt);
}

TEST(Cp437Test, Utf8OfGlyphs) {
    std::string s;
    append_cp437_utf8(s, 0x41);
    append_cp437_utf8(s, 0x82);
    append_cp437_utf8(s, 0x01);
    append_utf8(s, U'\U0001F600');
    append_utf8(s, 0xD800);  // a surrogate is not a character
    // The bytes EF BF BD at the end are U+FFFD, put in place of the surrogate.
    EXPECT_EQ(s, "A\xc3\xa9\xe2\x98\xba\xf0\x9f\x98\x80\xef\xbf\xbd");
}

TEST(Cp437Test, FileNamesShowInTheCodePageWhenTheyAreUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    // Conversion is all or nothing: valid UTF-8 is mapped character by character, with ? for one
    // the code page lacks, but a name holding a broken sequence comes back byte for byte.
    const Case cases[] = {
        {"plain ASCII stays", "notes-2024", "notes-2024"},
        {"accented letters the code page holds", "\xC3\xBCn\xC3\xAF", "\x81n\x8B"},  // ünï
        {"a character it lacks", "\xE2\x82\xACuro", "?uro"},                         // €uro
        {"a four-byte character", "a\xF0\x9F\x98\x80", "a?"},
        {"Latin-1 bytes are no UTF-8 and stay", "\xFCn\xEF", "\xFCn\xEF"},
        {"a cut sequence stays", "ab\xC3", "ab\xC3"},
        {"an overlong form stays", "\xC0\xAF", "\xC0\xAF"},
        {"a surrogate stays", "\xED\xA0\x80", "\xED\xA0\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file_name_for_screen(c.bytes), c.shown);
    }
}

}  // namespace
}  // namespace qn
