// A record in the edit buffer, shown in an 80x25 console with a scripted keyboard, and the
// editing engine between them. Keys go through the console as the command loop would pass
// them; after every key the fixture checks the engine's invariants and that the text window
// shows what the text says it should.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "tests/text/support/record_on_screen.h"

namespace qn::test {

// Body notation: '\n' is a HARD_BREAK, '\t' a SOFT_BREAK (their real bytes).
inline constexpr char SOFT = '\t';
inline constexpr char HARD = '\n';

// n characters of filler: "abcd efgh ..." style words are not wanted, only letters.
std::string letters(int n, char first = 'a');

class EngineFixture : public ::testing::Test, protected RecordOnScreen {
  protected:
    EngineFixture();

    // Loads link list + BODY_MARK + body, paints the window from row 1 and puts the cursor on
    // the first body byte (line 1, row 1, column 1), as entering a record does.
    void load(std::string_view body, std::string_view linkList = {});
    // Puts the cursor on body line `line` at `column` (beyond the line end allowed) with that
    // line shown at window row `row`, as a user would have got there.
    void placeCursor(int line, int column, int row = 1);

    // Scripted keys, each handed to the engine as the command loop's text route hands it.
    void keys(std::initializer_list<std::uint16_t> codes);
    void type(std::string_view text);
    void runScript();

    std::string body() const;  // the text after the BODY_MARK
    std::string text() const { return buffer.text(); }
    // The characters of a window row, positions 1-76 (screen columns 3-78).
    std::string windowRow(int row) const;
    std::string rowText(int screenRow, int first, int last) const {
        return console.grid().rowText(screenRow, first, last);
    }
    const Cell& cell(int screenRow, int column) const {
        return console.grid().at(screenRow, column);
    }

    // Checks the invariants and the window against the text; reports failures with `when`.
    void expectConsistent(const std::string& when) const;

    bool checkEveryKey = true;
};

}  // namespace qn::test
