#include "output/ascii_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/record_text.h"

namespace qn {
namespace {

using namespace std::string_literals;

TEST(AsciiExport, BodiesBecomeTextFileBytes) {
    struct Case {
        std::string body, expected;
    } cases[] = {
        {"Hello\x01", "Helloo\r\n\x1a"},
        {"", "\r\n\x1a"},
        {"a\nb\tc", "a\r\nb\r\nc\r\n\x1a"},
        {"x\x16y\x10z", "x=y>z\r\n\x1a"},
        {"bell\x07 esc\x1b\x7f", "bell  esc \x7f\r\n\x1a"},
        {"caf\x82 \xe1", "caf\u00e9 \u00df\r\n\x1a"},  // letters beyond ASCII in UTF-8
        {"cut\x0cgone", "cut\r\n\x1a"},                // the END_MARK ends the body
    };
    for (const Case& c : cases) EXPECT_EQ(export_bytes(c.body, {}), c.expected) << c.body;
    EXPECT_EQ(export_bytes("\x01\x16\x10", {'*', '#', 0x9c}), "*#\u00a3\r\n\x1a");
}

TEST(AsciiExport, EveryBodyByteIsWrittenHoweverManyLineEnds) {
    // 15000 line ends become 30000 bytes: all of them, and the closing line end and Ctrl+Z.
    const std::string out = export_bytes(std::string(RECORD_TEXT_CAPACITY, '\n'), {});
    EXPECT_EQ(out.size(), 2u * RECORD_TEXT_CAPACITY + 3);
    EXPECT_EQ(out.substr(out.size() - 3), "\r\n\x1a");
}

TEST(AsciiExport, AppendStartsAtTheFirstCtrlZOfTheTail) {
    EXPECT_EQ(append_offset("abc\x1a\x1a", 1000), 998);
    EXPECT_EQ(append_offset("no end mark", 500), 500);
    EXPECT_EQ(append_offset("", 0), 0);
}

TEST(AsciiExport, TypedNamesLoseLeadingBlanksAndEndAtTheFirstBlank) {
    EXPECT_EQ(typed_file_name("   notes.txt and more"), "notes.txt");
    EXPECT_EQ(typed_file_name("../up/file"), "../up/file");
    EXPECT_EQ(typed_file_name("   "), "");
}

TEST(AsciiImport, BytesAreCleanedForTheEditor) {
    struct Case {
        std::string file, expected;
    } cases[] = {
        {"one\r\ntwo\r\n", "one \ntwo \n"},  // CR LF lines end in a blank
        {"caf\xe9", "cafi"},                 // 160-254 lose their high bit
        {"a\x8d\nb", "a b"},                 // a soft carriage return eats the byte after it
        {"a\x80\x9f\tz", "a   z"},           // 128-159 and tabs are blanks
        {"\x01\x16\x10", "   "},             // glyph bytes never arrive as glyphs
        {"kept\xffgone", "kept"},            // 255 ends the file
    };
    for (const Case& c : cases) {
        const ImportedText t = import_bytes(c.file, 1000);
        EXPECT_EQ(t.bytes, c.expected) << c.file;
    }
}

TEST(AsciiImport, AUtf8FileComesInAsCodePage437) {
    struct Case {
        const char* what;
        std::string file;
        bool fromStart, toEnd;
        bool utf8;
        std::string bytes;
        std::size_t standIns;
    } cases[] = {
        {"accented letters", "na\u00efve caf\u00e9", true, true, true, "na\x8bve caf\x82", 0},
        {"plain ASCII is UTF-8 too", "plain\r\n", true, true, true, "plain\r\n", 0},
        {"no byte for the euro sign", "5 \u20ac, 6 \u20ac", true, true, true, "5 ?, 6 ?", 2},
        {"glyph bytes never come in", "\u263a", true, true, true, "?", 1},
        {"a character cut at either end of the part", "\xa9t\u00e9 \xc3", false, false, true,
         "t\x82 ", 0},
        {"Latin-1 goes through the byte table", "caf\xe9", true, true, false, "caf\xe9", 0},
    };
    for (const Case& c : cases) {
        const FileText t = file_text(c.file, c.fromStart, c.toEnd);
        EXPECT_EQ(t.utf8, c.utf8) << c.what;
        EXPECT_EQ(t.bytes, c.bytes) << c.what;
        EXPECT_EQ(t.standIns.size(), c.standIns) << c.what;
    }
    // Kept through the cleaning, which still blanks control bytes.
    EXPECT_EQ(import_bytes("caf\x82\r\n\xff", 100, true).bytes, "caf\x82 \n ");
    EXPECT_EQ(import_bytes("caf\xe9\r\n", 100).bytes, "cafi \n");
}

TEST(AsciiImport, ExportThenImportGivesTheSameBytesBack) {
    const std::string body =
        "na\x8bve caf\x82\nGr\x81\xe1"
        "e aus K\x94ln";
    std::string file = export_bytes(body, {});
    file.resize(file.size() - 1);  // the Ctrl+Z, which the import takes as a blank
    const FileText t = file_text(file, true, true);
    ASSERT_TRUE(t.utf8);
    EXPECT_EQ(import_bytes(t.bytes, 1000, true).bytes,
              "na\x8bve caf\x82 \nGr\x81\xe1"
              "e aus K\x94ln \n");
}

TEST(AsciiImport, LongLinesBreakAtTheirLastBlankAndWordlessOnesAfter75) {
    const std::string soft(1, static_cast<char>(SOFT_BREAK));
    const std::string words70 = std::string(70, 'w');
    struct Case {
        std::string file, expected;
        int lines;
    } cases[] = {
        {std::string(75, 'a') + "\n", std::string(75, 'a') + "\n", 1},
        {words70 + " abcdefghij", words70 + soft + "abcdefghij", 1},
        {std::string(75, 'a') + " b", std::string(75, 'a') + soft + "b", 1},
        // No blank: the line gets a break after its 75th character and keeps every character.
        {std::string(80, 'x'), std::string(75, 'x') + soft + "xxxxx", 1},
        {std::string(151, 'x'), std::string(75, 'x') + soft + std::string(75, 'x') + soft + "x", 2},
    };
    for (const Case& c : cases) {
        const ImportedText t = import_bytes(c.file, 1000);
        EXPECT_EQ(t.bytes, c.expected) << c.file;
        EXPECT_EQ(t.lines, c.lines) << c.file;
    }
}

TEST(AsciiImport, TakesOnlyWhatFitsTheLimitForcedBreaksIncluded) {
    EXPECT_EQ(import_bytes("abcdefghij", 7).bytes, "abcdefg");
    // 76 characters without a blank need 77 bytes: the 76th does not fit in 76.
    EXPECT_EQ(import_bytes(std::string(80, 'x'), 76).bytes, std::string(75, 'x'));
}

TEST(AsciiImport, EveryLineEndsWithin76AndNoCharacterIsLost) {
    // Breaks only turn blanks into SOFT_BREAKs or add SOFT_BREAKs: the other characters come
    // through in order.
    const auto printable = [](std::string_view s) {
        std::string kept;
        for (char ch : s)
            if (ch != ' ' && ch != '\n' && ch != static_cast<char>(SOFT_BREAK)) kept += ch;
        return kept;
    };
    std::mt19937 random(7);
    const std::string alphabet = "ab  \nxyz";
    for (int round = 0; round < 200; ++round) {
        std::string file;
        const int n = static_cast<int>(random() % 600);
        for (int i = 0; i < n; ++i) file += alphabet[random() % alphabet.size()];
        const ImportedText t = import_bytes(file, 100000);
        std::size_t lineLength = 0;
        for (char ch : t.bytes) {
            const bool lineEnd = ch == '\n' || ch == static_cast<char>(SOFT_BREAK);
            lineLength = lineEnd ? 0 : lineLength + 1;
            ASSERT_LE(lineLength, 75u) << file;
        }
        ASSERT_EQ(printable(t.bytes), printable(file)) << file;
    }
}

}  // namespace
}  // namespace qn
