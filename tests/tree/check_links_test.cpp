#include "tree/check_links.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace std::string_literals;

TEST(CheckLinksTest, MissingGlyphsFollowTheirEntriesByCountWithinEachClass) {
    const std::string children =
        "2\x03\x04"
        "3\x03\x04"
        "4\x03\x04"s;
    const std::string xref = "9\x06"s;
    const std::string program = "\x09ls\x06"s;
    struct Case {
        std::string text;
        std::string missing;
    } cases[] = {
        {children + "\x08"
                    "a\x01"s,
         "\x01\x01"s},
        {children + "\x08\x01\x01\x01"s, ""},     // as many glyphs as entries
        {"\x08\x01\x16\x10"s, ""},                // more glyphs than entries
        {xref + program + "\x08"s, "\x16\x10"s},  // in link-list order
        {xref + program + "\x08\x10"s, "\x10"s},  // the first entry has its glyph
        {children + program + xref + "\x08\x01"s, "\x01\x01\x10\x16"s},
        {"no body mark"s, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(missing_glyphs(c.text), c.missing) << c.text;
}

}  // namespace
}  // namespace qn
