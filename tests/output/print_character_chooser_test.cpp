/*
 * Checks the prompt where the user picks the characters that stand for child, cross-reference and
 * program links on paper. The keys are queued before choose_print_characters runs, since it reads
 * them until Enter or Esc ends it. The tests then look at the characters it changed in place and
 * at the last screen the backend received.
 */
#include "output/print_character_chooser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/console.h"
#include "screen/scripted_backend.h"

namespace qn {
namespace {

struct ChooserCase {
    const char* what;
    // A function and not a key list, because the backend it fills is created only when the test
    // runs.
    std::function<void(ScriptedBackend&)> keys;
    std::string expected;  // child, cross-reference, program afterwards
};

class ChooserTest : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(ChooserTest, KeysChooseTheCharacters) {
    ScriptedBackend keys;
    Console console(keys);
    PrintCharacters characters;
    GetParam().keys(keys);
    choose_print_characters(console, characters);
    EXPECT_EQ(std::string({static_cast<char>(characters.child),
                           static_cast<char>(characters.crossReference),
                           static_cast<char>(characters.program)}),
              GetParam().expected);
    // Nothing left over shows that the prompt ended at the last key and not before.
    EXPECT_EQ(keys.keysLeft(), 0u);
}

// Where the expected text keeps "=>", the default characters survived. In the last case x lands in
// the child place, so the arrow and Tab before it did not move on to another one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooserTest,
    ::testing::Values(
        ChooserCase{"three then Enter",
                    [](ScriptedBackend& k) { k.pushText("*#+").pushCode(key::ENTER); }, "*#+"},
        ChooserCase{"Esc puts all three back",
                    [](ScriptedBackend& k) { k.pushText("*").pushCode(key::ESC); }, "o=>"},
        ChooserCase{"a fourth character replaces the child one again",
                    [](ScriptedBackend& k) { k.pushText("abcd").pushCode(key::ENTER); }, "dbc"},
        ChooserCase{"arrows, function keys and control characters change nothing",
                    [](ScriptedBackend& k) {
                        k.pushCode(key::RIGHT).pushCode(key::F3).pushCtrlLetter('a');
                        k.pushCode(key::TAB).pushText("x").pushCode(key::ENTER);
                    },
                    "x=>"}),
    [](const auto& info) {
        std::string name;
        // GoogleTest allows no blanks or punctuation in test names, so "three then Enter" becomes
        // "threethenEnter". The descriptions must still differ once stripped.
        for (char c : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

TEST(Chooser, RowTwoPairsEachGlyphWithItsCharacterAndTheCursorFollows) {
    ScriptedBackend keys;
    Console console(keys);
    PrintCharacters characters;
    keys.pushText("*").pushCode(key::ENTER);
    choose_print_characters(console, characters);
    const CellGrid& g = keys.lastGrid();
    EXPECT_EQ(g.rowText(1),
              "   Press any character to change links, [Enter] to select, [Esc] to escape."
              "     ");
    // The text starts in column 17. Eleven characters later comes the first glyph, in column 28,
    // its character in 33, and the cross-reference character in 43, where the cursor is expected
    // below.
    EXPECT_EQ(g.rowText(2, 17, 57),
              std::string("Printout a \x01 as *, a \x16 as =, and a \x10 as >"));
    EXPECT_EQ(g.rowText(2, 1, 16), std::string(16, ' '));
    EXPECT_EQ(g.at(2, 28).attr, make_attr(1, 7));  // glyphs blue on light grey
    EXPECT_EQ(g.at(2, 33).attr, make_attr(4, 7));  // characters red
    EXPECT_EQ(g.at(2, 30).attr, make_attr(0, 7));
    EXPECT_EQ(keys.lastCursor().row, 2);
    EXPECT_EQ(keys.lastCursor().column, 43) << "after one character, on the cross-reference slot";
    EXPECT_TRUE(keys.lastCursor().visible);
}

}  // namespace
}  // namespace qn
