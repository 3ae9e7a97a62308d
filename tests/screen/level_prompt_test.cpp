/*
 * Feeds scripted keys to ask_level_count and checks the number it returns and what it leaves on
 * the screen. The keys are queued in a ScriptedBackend first, and the prompt then reads them
 * through a Console built on that backend. When the keys run out before an answer, the call ends
 * in ScriptExhausted, which lets a test inspect the last frame while the input is still open.
 */
#include "screen/level_prompt.h"

#include <gtest/gtest.h>

#include "screen/scripted_backend.h"

namespace qn {
namespace {

TEST(LevelPromptTest, ReturnsWhatTheKeysSay) {
    using F = LevelForm;
    struct Case {
        LevelForm form;
        std::function<void(ScriptedBackend&)> keys;
        int expected;
    };
    auto text = [](std::string s) {
        return [s](ScriptedBackend& b) { b.pushText(s).pushCode(key::ENTER); };
    };
    // ImportStart drops the fourth digit, so 1234 gives 123, while Import and PrintRoot stop at
    // 20, so 021 gives 20. The letter a answers 20 without Enter in Copy and Export, but PrintRoot
    // and ImportStart skip it and a3 is 3.
    const Case cases[] = {
        {F::Export, text(""), 0},
        {F::Copy, text("7"), 7},
        {F::Import, text("1234"), 20},
        {F::ImportStart, text("1234"), 123},
        {F::ImportStart, text("999"), 999},
        {F::PrintRoot, text("021"), 20},
        {F::Print, text("x-5"), 5},
        {F::Copy, [](auto& b) { b.pushChar('a'); }, 20},
        {F::Export, [](auto& b) { b.pushChar('A', KIND_SHIFT); }, 20},
        {F::PrintRoot, text("a3"), 3},
        {F::ImportStart, text("A2"), 2},
        {F::Print, [](auto& b) { b.pushText("12").pushCode(key::ESC); }, -1},
        {F::Copy,
         [](auto& b) {
             b.pushText("15").pushCode(key::BACKSPACE).pushChar('2').pushCode(key::ENTER);
         },
         12},
        {F::Copy,
         [](auto& b) {
             // Of these events just the plain 4 reaches the number; a shifted or Alt digit that
             // counted would give 24 or 34.
             b.pushShift(0x4F31).push(KeyEvent{KIND_SHIFT, '2', 0x0332});
             b.pushChar('3', KIND_ALT).pushCode(key::BACKSPACE, KIND_CTRL).pushChar('4');
             b.pushCode(key::ENTER);
         },
         4},
        {F::Copy, [](auto& b) { b.pushCode(key::BACKSPACE).pushText("8").pushCode(key::ENTER); },
         8},
    };
    int i = 0;
    for (const Case& c : cases) {
        ScriptedBackend backend;
        Console console(backend);
        c.keys(backend);
        EXPECT_EQ(ask_level_count(console, c.form), c.expected) << "case " << i;
        // An empty queue shows that keys without effect, like the 4 of 1234, were still consumed.
        EXPECT_EQ(backend.keysLeft(), 0u) << "case " << i;
        EXPECT_FALSE(console.cursor().visible);
        ++i;
    }
}

TEST(LevelPromptTest, EchoesDigitsAtTheFormsColumnAndBlanksOnBackspace) {
    for (int mode : {MODE_COLOUR, MODE_BLACK_WHITE}) {
        ScriptedBackend backend;
        Console console(backend);
        console.setDisplayMode(mode);
        backend.pushText("12").pushCode(key::BACKSPACE);
        // The prompt wants another key after the backspace, so the throw is expected here.
        EXPECT_THROW(ask_level_count(console, LevelForm::Export), ScriptExhausted);
        const CellGrid& shown = backend.lastGrid();
        EXPECT_EQ(shown.rowText(2, 2, 57),
                  "HOW MANY LEVELS DO YOU WANT EXPORTED (TYPE [A] FOR ALL)?");
        // Backspace blanks column 60 and puts the cursor back on it; the 1 in column 59 stays.
        EXPECT_EQ(shown.rowText(2, 59, 60), "1 ");
        EXPECT_EQ(shown.at(2, 59).attr, mode == MODE_COLOUR ? make_attr(15, 5) : make_attr(7, 0));
        EXPECT_EQ(backend.lastCursor().column, 60);
        EXPECT_TRUE(backend.lastCursor().visible);
    }
    ScriptedBackend backend;
    Console console(backend);
    backend.pushText("9");
    EXPECT_THROW(ask_level_count(console, LevelForm::PrintRoot), ScriptExhausted);
    EXPECT_EQ(backend.lastGrid().at(2, 72).ch, '9');
}

TEST(LevelPromptTest, TextsKeepTheirBlanks) {
    EXPECT_EQ(levelPromptText(LevelForm::Copy),
              " How many levels do you want copied  (type [A] for all)?");
    EXPECT_EQ(levelPromptText(LevelForm::ImportStart),
              " How many 1000 bytes deep do you want to start importing?");
}

}  // namespace
}  // namespace qn
