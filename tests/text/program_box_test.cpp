// Editing a program link's command through the input line.
#include <gtest/gtest.h>

#include "screen/key_event.h"
#include "support/engine_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

// The body puts the program glyph in column 5 and the cross-reference glyph in column 11. In the
// link list the program entry comes before record 8, matching the order of the two glyphs, and the
// child entry 4 has no glyph in the body.
class ProgramBoxTest : public EngineFixture {
  protected:
    void SetUp() override {
        load("run \x10 now \x16"s,
             "4\x03\x04"
             "\x09"
             "make\x06"
             "8\x06"s);
        placeCursor(1, 5);
    }
};

TEST_F(ProgramBoxTest, EnterReplacesTheCommandAndTheCursorStaysOnTheGlyph) {
    // The keys are queued beforehand because the box reads them inside engine.key, which returns
    // once the box is closed.
    backend.pushText(" test").pushCode(key::ENTER);
    engine.key(cursor, KEY_VALUE_PROGRAM_BOX);
    EXPECT_EQ(text(),
              "4\x03\x04"
              "\x09"
              "make test\x06"
              "8\x06\x08"
              "run \x10 now \x16"s);
    // The longer command pushes the body five bytes along, so the cursor has to move with it to
    // stay on the glyph.
    EXPECT_EQ(buffer.byteAtCursor(), PROGRAM_GLYPH);
    expectConsistent("after the box");
}

TEST_F(ProgramBoxTest, EscLeavesTheLinkListAsItWas) {
    const std::string before = text();
    // Two characters are deleted before ESC so that an edit leaking into the list would show.
    backend.pushCode(key::BACKSPACE).pushCode(key::BACKSPACE).pushCode(key::ESC);
    engine.key(cursor, KEY_VALUE_PROGRAM_BOX);
    EXPECT_EQ(text(), before);
    expectConsistent("after the box");
}

TEST_F(ProgramBoxTest, TheBoxShowsTheCommandWhileTheGlyphIsHighlighted) {
    backend.pushCode(key::ESC);
    engine.key(cursor, KEY_VALUE_PROGRAM_BOX);
    const CellGrid& shown = backend.lastGrid();  // as the user saw it while typing
    EXPECT_EQ(shown.rowText(2, 3, 6), "make");
    // Body column 5 is screen column 7, because the text starts in screen column 3.
    EXPECT_EQ(shown.at(3, 7).attr, cellAttribute(console.pick(4, 0), console.pick(5, 7)));
    EXPECT_EQ(cell(3, 7).attr, cellAttribute(console.pick(15, 15), console.textWindowBackground()));
}

TEST_F(ProgramBoxTest, OnlyAProgramGlyphOpensTheBox) {
    placeCursor(1, 11);  // the cross-reference glyph
    backend.pushCode(key::ESC);
    engine.key(cursor, KEY_VALUE_PROGRAM_BOX);
    // The unread ESC proves that no box was waiting for input.
    EXPECT_EQ(backend.keysLeft(), 1u);
}

}  // namespace
}  // namespace qn::test
