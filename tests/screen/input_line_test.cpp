/*
 * Runs the one-line text editor against a scripted keyboard and checks the returned text, the
 * screen and the cursor. Keys are queued first; editLine then consumes them until Enter returns 13
 * or Esc returns 27, and changes the string it was given in place. A script without either key
 * ends in ScriptExhausted, which several tests use on purpose to look at the screen in the middle
 * of editing. The backend's last grid and cursor are what was shown last, while the console's own
 * hold the state after the call.
 */
#include "screen/input_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "screen/message_line.h"
#include "screen/scripted_backend.h"

namespace qn {
namespace {

// Holds one backend and console for tests with a single run. Tests that need several independent
// runs create their own pair, so that unread keys and old screen contents do not carry over.
class InputLineTest : public ::testing::Test {
  protected:
    // Runs the input line on `initial` with the scripted keys followed by Enter.
    std::string typed(InputLineUse use, std::string initial) {
        // Enter goes behind the keys the caller has already queued, so the caller must push its
        // keys before calling typed. The parameter is a copy, which editLine changes and which is
        // then returned.
        backend.pushCode(key::ENTER);
        EXPECT_EQ(editLine(console, use, initial), 13);
        return initial;
    }
    // Gives the input row from the box's first column to its last, 79. The bounds are inclusive,
    // so box(19) has 61 characters.
    std::string box(int first) const { return backend.lastGrid().rowText(2, first, 79); }

    // Declared before console, which is built from it; members are initialised in the order of
    // declaration.
    ScriptedBackend backend;
    Console console{backend};
};

TEST_F(InputLineTest, EditingKeysChangeTheTextAtTheCursor) {
    struct Case {
        const char* name;
        std::string initial;
        std::function<void(ScriptedBackend&)> keys;
        std::string expected;
    };
    const Case cases[] = {
        {"typing appends", "ab", [](auto& b) { b.pushText("cd"); }, "abcd"},
        {"insert before the end", "abc",
         [](auto& b) { b.pushCode(key::LEFT).pushCode(key::LEFT).pushChar('X'); }, "aXbc"},
        {"backspace deletes left", "abc", [](auto& b) { b.pushCode(key::BACKSPACE); }, "ab"},
        {"del at the end does nothing", "abc", [](auto& b) { b.pushCode(key::DEL); }, "abc"},
        {"del under the cursor", "abc",
         [](auto& b) { b.pushCode(key::LEFT).pushCode(key::LEFT).pushCode(key::DEL); }, "ac"},
        {"right stops at the end", "ab", [](auto& b) { b.pushCode(key::RIGHT).pushChar('c'); },
         "abc"},
        {"overwrite replaces", "abc",
         [](auto& b) {
             // From the end, two Lefts put the cursor on b. X and Y replace b and c, and Z, having
             // nothing left to replace, is appended.
             b.pushCode(key::LEFT).pushCode(key::LEFT).pushCode(key::INS).pushText("XYZ");
         },
         "aXYZ"},
        {"backspace in overwrite leaves a space", "abc",
         [](auto& b) { b.pushCode(key::INS).pushCode(key::LEFT).pushCode(key::BACKSPACE); }, "a c"},
        {"tab, control characters, ctrl and alt keys and F-keys are ignored", "ab",
         [](auto& b) {
             b.pushCode(key::TAB).pushCtrlLetter('f').pushAltLetter('x').pushCode(key::F2);
             b.pushChar('q', KIND_ALT).pushCtrl(key::CTRL_LEFT).pushCode(key::HOME);
             // The low byte 0x7F lies above the blank, yet it must not be typed as a character.
             b.pushCode(0x0E7F, KIND_CTRL);
         },
         "ab"},
        {"shift with a letter types it", "", [](auto& b) { b.pushChar('Q', KIND_SHIFT); }, "Q"},
    };
    for (const Case& c : cases) {
        // A fresh pair for each case keeps the cursor, the insert mode and leftover keys of one
        // case out of the next.
        ScriptedBackend keys;
        Console con(keys);
        c.keys(keys);
        keys.pushCode(key::ENTER);
        std::string text = c.initial;
        EXPECT_EQ(editLine(con, InputLineUse::FileName, text), 13) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST_F(InputLineTest, EscLeavesTheTextAsItWas) {
    // The typed letters must be lost: the caller's string gets the edited text on Enter, not on
    // Esc.
    backend.pushText("more").pushCode(key::ESC);
    std::string text = "ls -l";
    EXPECT_EQ(editLine(console, InputLineUse::ProgramCommand, text), 27);
    EXPECT_EQ(text, "ls -l");
}

TEST_F(InputLineTest, ShowsTheBoxFromTheUsesColumnWithTheCursorAfterTheText) {
    const struct {
        InputLineUse use;
        int column;
    } uses[] = {{InputLineUse::ProgramCommand, 3},   {InputLineUse::FindWord, 17},
                {InputLineUse::ReplacementWord, 21}, {InputLineUse::Directory, 19},
                {InputLineUse::FileName, 19},        {InputLineUse::FileToImport, 23},
                {InputLineUse::NewFileName, 24}};
    for (const auto& u : uses) {
        ScriptedBackend keys;
        Console con(keys);
        keys.pushCode(key::ENTER);
        std::string text = "abc";
        editLine(con, u.use, text);
        const CellGrid& g = keys.lastGrid();
        // Four columns are read for three letters, so the blank under the cursor is checked as
        // well.
        EXPECT_EQ(g.rowText(2, u.column, u.column + 3), "abc ") << u.column;
        EXPECT_EQ(g.at(2, u.column).attr, make_attr(15, 5));
        EXPECT_EQ(keys.lastCursor().column, u.column + 3);
        EXPECT_TRUE(keys.lastCursor().visible);
        EXPECT_EQ(keys.lastCursor().shape, 1);
        // The backend saw a visible cursor while editing; afterwards the console must have it
        // hidden again.
        EXPECT_FALSE(con.cursor().visible);
    }
}

TEST_F(InputLineTest, NewFileNamePaintsItsOwnPromptAndLeavesRow1Alone) {
    showMessage(console, "something else", MESSAGE_SHOW);
    std::string text;
    backend.pushText("notes").pushCode(key::ENTER);
    bool named = false;
    // For this use the callback that repaints the document name is not called, and no "File: "
    // label is written to row 1, unlike the FileName run in the next test.
    editLine(console, InputLineUse::NewFileName, text, [&](Console&) { named = true; });
    EXPECT_EQ(text, "notes");
    EXPECT_FALSE(named);
    // The row shows the prompt in capitals, although inputLinePrompt returns it in mixed case.
    EXPECT_EQ(backend.lastGrid().rowText(2, 2, 28), " ENTER NEW FILE NAME: notes");
    EXPECT_EQ(console.grid().rowText(1, 2, 7), "      ");
}

TEST_F(InputLineTest, EndRepaintsTheFileLabelAndTheDocumentName) {
    std::string text = "x";
    // INS first writes OVERWRITE over columns 2 to 10 of row 1, so the label and the name have
    // something to replace. Leaving with Esc must repaint them too.
    backend.pushCode(key::INS).pushCode(key::ESC);
    editLine(console, InputLineUse::FileName, text,
             [](Console& c) { c.paint("NOTES", 1, 8, 7, 15, RowBase::Screen); });
    EXPECT_EQ(console.grid().rowText(1, 2, 17), "File: NOTES     ");
    EXPECT_EQ(console.grid().at(1, 2).attr, make_attr(0, 7));
}

TEST_F(InputLineTest, InsShowsOverwriteAndTheBlockCursor) {
    console.setCursorShape(-1);  // the editor's own shape comes back afterwards
    backend.pushCode(key::INS).pushChar('a').pushCode(key::INS).pushChar('b');
    backend.pushCode(key::ENTER);
    std::string text;
    editLine(console, InputLineUse::FindWord, text);
    // Editing ended in insert mode, which uses shape 1, so -1 here shows that the shape from
    // before the call was put back.
    EXPECT_EQ(console.cursor().shape, -1);
    EXPECT_EQ(text, "ab");
}

TEST_F(InputLineTest, InsIndicatorOnRow1) {
    backend.pushCode(key::INS).pushChar('a');
    std::string text;
    // Without Enter the script runs out while overwrite mode is still on, which keeps the
    // indicator on the last screen.
    EXPECT_THROW(editLine(console, InputLineUse::FindWord, text), ScriptExhausted);
    EXPECT_EQ(backend.lastGrid().rowText(1, 2, 10), "OVERWRITE");
    EXPECT_EQ(backend.lastGrid().at(1, 2).attr, make_attr(0, 7));
    EXPECT_EQ(backend.lastCursor().shape, -1);

    ScriptedBackend keys;
    Console con(keys);
    keys.pushCode(key::INS).pushCode(key::INS);
    EXPECT_THROW(editLine(con, InputLineUse::FindWord, text), ScriptExhausted);
    // The second INS must blank all nine columns of the word and bring back the insert cursor.
    EXPECT_EQ(keys.lastGrid().rowText(1, 2, 10), "         ");
    EXPECT_EQ(keys.lastCursor().shape, 1);
}

TEST_F(InputLineTest, The129thCharacterDropsTheLastOne) {
    std::string full;
    for (int i = 0; i < INPUT_LINE_CAPACITY; ++i) full.push_back(static_cast<char>('a' + i % 26));
    backend.pushCode(key::HOME);  // ignored
    for (int i = 0; i < 10; ++i) backend.pushCode(key::LEFT);
    backend.pushChar('#');
    const std::string result = typed(InputLineUse::ProgramCommand, full);
    // Ten Lefts from the end, 128, lead to index 118. The # goes in there, and of the ten
    // characters behind it nine still fit: 118 + 1 + 9 = 128.
    std::string expected = full.substr(0, 118) + "#" + full.substr(118, 9);
    EXPECT_EQ(result.size(), 128u);
    EXPECT_EQ(result, expected);

    backend.pushChar('!');  // at the end: the last character gives way to the new one
    EXPECT_EQ(typed(InputLineUse::ProgramCommand, full), full.substr(0, 127) + "!");
}

TEST_F(InputLineTest, LongTextScrollsSideways) {
    const std::string text(100, 'x');
    std::string t = text + "END";
    backend.pushCode(key::ENTER);
    editLine(console, InputLineUse::FileName, t);
    // Box 19-79 is 61 wide; the cursor stands at 79 after the last character.
    EXPECT_EQ(backend.lastCursor().column, 79);
    // Offset 57 in the box is column 76, so END fills 76 to 78 and the cursor stands on the blank
    // at 79.
    EXPECT_EQ(box(19).substr(57), "END ");

    // Left to the box's first column, then once more: the hidden text scrolls in.
    ScriptedBackend keys;
    Console con(keys);
    for (int i = 0; i < 61; ++i) keys.pushCode(key::LEFT);
    std::string u = "0123456789" + std::string(90, '-');
    EXPECT_THROW(editLine(con, InputLineUse::FileName, u), ScriptExhausted);
    EXPECT_EQ(keys.lastCursor().column, 19);
    // 100 characters, 60 visible before the cursor at 79: first shown was index 40, now 39.
    EXPECT_EQ(keys.lastGrid().rowText(2, 19, 19), "-");
    EXPECT_EQ(keys.lastGrid().rowText(2, 79, 79), "-");
}

TEST_F(InputLineTest, RightAtColumn79ScrollsTheTextLeft) {
    std::string t = std::string(70, 'a') + "bcdefghijk";
    for (int i = 0; i < 20; ++i) backend.pushCode(key::LEFT);  // cursor at index 60, column 79-20
    for (int i = 0; i < 21; ++i) backend.pushCode(key::RIGHT);
    EXPECT_THROW(editLine(console, InputLineUse::FileName, t), ScriptExhausted);
    EXPECT_EQ(backend.lastCursor().column, 79);
    // The 80 characters start at index 20 in column 19, so h, at index 76, is in column 75, and
    // the blank for the cursor is in column 79.
    EXPECT_EQ(box(19).substr(56), "hijk ");
}

TEST_F(InputLineTest, BackspaceAtTheFirstColumnScrollsTheHiddenTextInAndDeletesIt) {
    std::string t = std::string(70, 'a') + "0123456789";
    for (int i = 0; i < 60; ++i) backend.pushCode(key::LEFT);  // cursor at the box's column 19
    backend.pushCode(key::BACKSPACE).pushCode(key::BACKSPACE);
    // The cursor stands at index 20 with 20 characters hidden to its left. The two Backspaces
    // remove two of those, leaving 68 of the 70, and the cursor stays in the first column.
    EXPECT_EQ(typed(InputLineUse::FileName, t), std::string(68, 'a') + "0123456789");
    EXPECT_EQ(backend.lastCursor().column, 19);
}

TEST_F(InputLineTest, WhatTheBoxShowsAfterBackspacesIsWhatEnterSubmits) {
    // 70 characters typed into the 61-wide directory box, then Backspace from the end.
    std::string typedText;
    for (int i = 0; i < 70; ++i) typedText.push_back(static_cast<char>('a' + i % 26));
    // 10 leaves exactly the 60 characters that fit beside the cursor, 70 empties the line, and 75
    // presses on with nothing left to delete.
    for (const int backspaces : {1, 10, 60, 69, 70, 75}) {
        SCOPED_TRACE(backspaces);
        ScriptedBackend keys;
        Console con(keys);
        for (const char c : typedText) keys.pushChar(c);
        for (int i = 0; i < backspaces; ++i) keys.pushCode(key::BACKSPACE);
        keys.pushCode(key::ENTER);
        std::string text;
        ASSERT_EQ(editLine(con, InputLineUse::FileName, text), 13);
        const std::string kept = typedText.substr(0, 70 - std::min(backspaces, 70));
        EXPECT_EQ(text, kept);
        std::string shown = keys.lastGrid().rowText(2, 19, 79);
        // For a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
        // string is erased.
        shown.erase(shown.find_last_not_of(' ') + 1);
        // The box is 61 wide with one column for the cursor, so at most the last 60 characters
        // show. After one Backspace 69 remain and the box starts at index 9.
        EXPECT_EQ(shown, kept.substr(kept.size() - std::min<std::size_t>(kept.size(), 60)));
    }
}

TEST_F(InputLineTest, ResultsAreShapedByTheUse) {
    // 100 characters fit the line's capacity of 128, so a shorter result comes from the use and
    // not from the editing.
    const std::string long100(100, 'w');
    EXPECT_EQ(typed(InputLineUse::FindWord, long100), std::string(80, 'w'));
    EXPECT_EQ(typed(InputLineUse::ReplacementWord, long100), std::string(80, 'w'));
    EXPECT_EQ(typed(InputLineUse::FileToImport, long100), long100);
    EXPECT_EQ(typed(InputLineUse::Directory, "  /home/me"), "/home/me/");
    EXPECT_EQ(typed(InputLineUse::Directory, "docs/"), "docs/");
    // A directory of blanks stays empty; adding the separator would turn it into the root
    // directory.
    EXPECT_EQ(typed(InputLineUse::Directory, "   "), "");
}

TEST(DirectoryFromInputTest, CutsTo77ThenTrimsAndAddsTheSeparator) {
    EXPECT_EQ(directoryFromInput(std::string(80, 'd')), std::string(77, 'd') + "/");
    // The cut comes before the trim: the first 77 characters are two blanks and 75 letters, so 75
    // letters remain. Trimming first would have left 77.
    EXPECT_EQ(directoryFromInput("  " + std::string(78, 'd')), std::string(75, 'd') + "/");
    EXPECT_EQ(directoryFromInput(""), "");
}

TEST(InputLinePromptTest, PromptsAsTheUsesShowThem) {
    EXPECT_EQ(inputLinePrompt(InputLineUse::FindWord), " Word to find?");
    EXPECT_EQ(inputLinePrompt(InputLineUse::ReplacementWord), " Replacement word?");
    EXPECT_EQ(inputLinePrompt(InputLineUse::Directory), "Type directory:");
    EXPECT_EQ(inputLinePrompt(InputLineUse::FileName), "Type file name:");
    EXPECT_EQ(inputLinePrompt(InputLineUse::FileToImport), " Type file to input:");
    EXPECT_EQ(inputLinePrompt(InputLineUse::NewFileName), " Enter new file name: ");
    // This use has no prompt text, and its box starts at column 3, further left than the others.
    EXPECT_EQ(inputLinePrompt(InputLineUse::ProgramCommand), "");
}

}  // namespace
}  // namespace qn
