// Seeded runs that mix typing and moves with the line and block commands: after every step the
// engine's invariants hold, the window shows the text, and no link glyph is ever lost or
// duplicated (a line with a link is never deleted, a block with one only copied, and a block
// holds print characters, never glyphs).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "screen/key_event.h"
#include "support/engine_fixture.h"
#include "text/line_commands.h"
#include "text/record_text.h"
#include "text/text_block.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

class TextCommandsRandomTest : public EngineFixture,
                               public ::testing::WithParamInterface<unsigned> {
  protected:
    long glyphs() const {
        const std::string t = text();
        return std::count_if(t.begin(), t.end(),
                             [](char ch) { return isLinkGlyph(static_cast<std::uint8_t>(ch)); });
    }
    // What a message may have left waiting goes, so that the next step starts clean.
    void settle(const std::string& when) {
        console.discardTypeAhead();
        expectConsistent(when);
    }
};

TEST_P(TextCommandsRandomTest, BlocksAndLinesKeepTextCursorWindowAndLinksInStep) {
    std::string start;
    for (int p = 0; p < 8; ++p) {
        for (int w = 0; w < 25; ++w) start += letters(1 + (p * 5 + w * 3) % 8, 'a' + w % 20) + " ";
        start += p % 2 == 0 ? "\x01 and \x16 " : "no link here";
        start += HARD;
    }
    load(start,
         "2\x03\x04"
         "3\x03\x04"
         "4\x03\x04"
         "4\x03\x04"
         "9\x06"
         "8\x06"
         "7\x06"
         "6\x06");
    const long glyphsAtStart = glyphs();
    std::mt19937 random(GetParam());
    const std::uint16_t moves[] = {key::LEFT, key::RIGHT, key::UP,   key::DOWN,
                                   key::HOME, key::END,   key::PGUP, key::PGDN};
    std::string block, line;
    for (int i = 0; i < 600 && !HasFailure(); ++i) {
        const unsigned roll = random() % 100;
        const std::string when =
            "seed " + std::to_string(GetParam()) + ", step " + std::to_string(i);
        if (roll < 30) {
            backend.pushChar(static_cast<char>(roll % 5 == 0 ? ' ' : 'a' + random() % 26));
            runScript();
        } else if (roll < 60) {
            backend.pushCode(moves[random() % std::size(moves)]);
            runScript();
        } else if (roll < 70) {
            deleteLine(view, cursor, line);
            settle(when + ", delete line");
        } else if (roll < 76) {
            undeleteLine(view, cursor, line);
            settle(when + ", undelete line");
        } else if (roll < 90) {
            for (unsigned k = random() % 8; k > 0; --k)
                backend.pushCode(moves[random() % std::size(moves)]);
            backend.pushChar("cmdC"[random() % 4]).pushCode(key::ENTER);
            getBlock(engine, view, cursor, PrintCharacters{}, block);
            settle(when + ", get block");
            EXPECT_EQ(
                std::count_if(block.begin(), block.end(), [](char ch) { return isLinkGlyph(ch); }),
                0)
                << when;
        } else {
            backend.pushCode(key::ENTER);
            addBlock(engine, view, cursor, block);
            settle(when + ", add block");
        }
        EXPECT_EQ(glyphs(), glyphsAtStart) << when;
        int length = 0;
        for (char ch : body()) {
            length = ch == SOFT || ch == HARD ? 0 : length + 1;
            EXPECT_LE(length, LINE_CHARACTERS) << when;
            if (length > LINE_CHARACTERS) break;
        }
        EXPECT_LE(buffer.textLength(), RECORD_TEXT_CAPACITY + 100) << when;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TextCommandsRandomTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace qn::test
