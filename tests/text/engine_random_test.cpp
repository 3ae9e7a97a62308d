// Long seeded runs of mixed keys: after every key the invariants hold and the window shows
// exactly the lines the text holds around the cursor.
#include <gtest/gtest.h>

#include <random>

#include "screen/key_event.h"
#include "support/engine_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

struct RandomCase {
    unsigned seed;
    int screenMode;
    int paragraphs;  // 200 fill the record beyond what the edit buffer holds
    int spaceShare;  // per cent of the keys that are spaces
};

class RandomKeysTest : public EngineFixture, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(RandomKeysTest, EveryKeyKeepsTextCursorAndWindowInStep) {
    const RandomCase c = GetParam();
    state.screenMode = c.screenMode;
    applyScreenMode(console, c.screenMode);
    std::string start;
    for (int p = 0; p < c.paragraphs; ++p) {
        for (int w = 0; w < 30; ++w) start += letters(1 + (p * 7 + w * 3) % 9, 'a' + w % 20) + " ";
        start += p % 3 == 0 ? "\x01\x01\x01\x01 x\x16 " : "\x01 x\x16 ";
        start += HARD;
    }
    load(start,
         "2\x03\x04"
         "3\x03\x04"
         "9\x06");
    std::mt19937 random(c.seed);
    const std::uint16_t moves[] = {key::LEFT, key::RIGHT, key::UP,   key::DOWN, key::HOME,
                                   key::END,  key::PGUP,  key::PGDN, key::INS};
    const std::uint16_t edits[] = {key::ENTER, key::BACKSPACE, key::TAB, key::DEL};
    for (int i = 0; i < 2500 && !HasFailure(); ++i) {
        const unsigned roll = random() % 100;
        if (roll < 45) {
            const char ch = static_cast<int>(roll) < c.spaceShare
                                ? ' '
                                : static_cast<char>('a' + random() % 26);
            backend.pushChar(ch);
        } else if (roll < 50) {
            // Typing on at and past the right edge, where the wraps and carries happen.
            backend.pushCode(key::END);
            for (int k = 0; k < 10; ++k) backend.pushCode(key::RIGHT);
            for (unsigned k = random() % 12; k > 0; --k) backend.pushChar('q');
        } else if (roll < 75) {
            backend.pushCode(moves[random() % std::size(moves)]);
        } else if (roll < 97) {
            backend.pushCode(edits[random() % std::size(edits)]);
        } else {
            engine.key(cursor, roll == 97 ? KEY_VALUE_TEXT_START : KEY_VALUE_TEXT_END);
            expectConsistent("after a jump");
            continue;
        }
        runScript();
        if (HasFailure()) ADD_FAILURE() << "seed " << c.seed << ", key " << i;
    }
    EXPECT_NE(text().find("2\x03\x04"
                          "3\x03\x04"
                          "9\x06\x08"s),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomKeysTest,
    ::testing::Values(RandomCase{1, FULL_SCREEN, 12, 12}, RandomCase{2, HALF_SCREEN, 12, 12},
                      RandomCase{3, FULL_SCREEN, 12, 1}, RandomCase{4, HALF_SCREEN, 3, 20},
                      RandomCase{5, FULL_SCREEN, 200, 12}, RandomCase{6, FULL_SCREEN, 0, 8}));

}  // namespace
}  // namespace qn::test
