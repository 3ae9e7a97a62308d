/*
 * Drives the editing engine with scripted keys and checks after them that the text, the cursor
 * fields and the painted screen still agree. A test loads a text, places the cursor and then sends
 * keys, which are queued on the backend and read back through the console as in real use. The
 * consistency check works out the expected cursor and window from the buffer's bytes alone, so it
 * does not rely on the engine's own bookkeeping.
 */
#include "support/engine_fixture.h"

#include <vector>

#include "text/current_record.h"
#include "text/line_walk.h"
#include "text/record_text.h"

namespace qn::test {

namespace {

// The list starts with one line, so an empty body counts as one empty line and a break at the end
// adds another.
std::vector<std::string> bodyLines(std::string_view body) {
    std::vector<std::string> lines(1);
    for (char c : body) {
        if (c == SOFT || c == HARD)
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

}  // namespace

// The sequence repeats after 26 characters, so 28 from 'a' end in "zab". It stays within the
// alphabet only when it starts at 'a' or 'A'.
std::string letters(int n, char first) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(first + i % 26));
    return s;
}

EngineFixture::EngineFixture() {
    console.setBackground(console.textWindowBackground());
    console.clearScreen();
}

// The body mark is added here, so neither argument should contain it. The cursor fields are reset
// before settling so that nothing of the previous text's position survives.
void EngineFixture::load(std::string_view body, std::string_view linkList) {
    std::string t(linkList);
    t.push_back(static_cast<char>(BODY_MARK));
    t += body;
    record->setText(t);
    loadForEditing(buffer, *record);
    cursor = CursorState{};
    settleCursor(buffer, cursor);
    view.redrawFrom(1);
}

// The row must not be greater than the line, because there would be too few lines to fill the
// window above the cursor, and the check at the end would fail.
void EngineFixture::placeCursor(int line, int column, int row) {
    buffer.moveLeftUntil({BODY_MARK});
    buffer.moveRight();
    // A failed assertion leaves this function but not the test that called it.
    for (int l = 1; l < line; ++l) ASSERT_TRUE(toNextLineStart(buffer));
    // Moving the buffer does not update the cursor fields, so the line number is set by hand.
    cursor.lineNumber = line;
    toColumn(buffer, cursor, column);
    cursor.row = row;
    view.paintWindowAround(row);
    expectConsistent("after placing the cursor");
}

void EngineFixture::keys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t code : codes) backend.pushCode(code);
    runScript();
}

void EngineFixture::type(std::string_view text) {
    backend.pushText(text);
    runScript();
}

// A key may open a box that reads further keys from the same queue, so the number in a failure
// message counts the keys handed to the engine here.
void EngineFixture::runScript() {
    int n = 0;
    while (backend.keysLeft() > 0) {
        const KeyEvent k = console.readKey();
        if (k.extended())
            engine.key(cursor, k.scan());
        else
            engine.character(cursor, k.ch);
        ++n;
        if (checkEveryKey) expectConsistent("after key " + std::to_string(n));
    }
}

std::string EngineFixture::body() const {
    return std::string(splitRecordText(buffer.text()).body);
}

std::string EngineFixture::windowRow(int row) const {
    return console.grid().rowText(row + console.windowOffset(), 3, 78);
}

void EngineFixture::expectConsistent(const std::string& when) const {
    SCOPED_TRACE(when);
    const std::string all = buffer.text();
    const auto mark = all.find(static_cast<char>(BODY_MARK));
    ASSERT_NE(mark, std::string::npos) << "the body mark is gone";
    ASSERT_GT(buffer.offset(), static_cast<int>(mark)) << "the cursor left the body";
    const std::string bodyText = all.substr(mark + 1);
    // The byte right after the mark has body offset 0.
    const int at = buffer.offset() - static_cast<int>(mark) - 1;  // body offset of the cursor

    int lineEnds = 0;
    int lineStart = 0;
    for (int i = 0; i < at; ++i)
        if (bodyText[i] == SOFT || bodyText[i] == HARD) ++lineEnds, lineStart = i + 1;
    EXPECT_EQ(cursor.lineNumber, lineEnds + 1) << "lineNumber";
    const int position = at - lineStart + 1;
    const bool onLineEnd =
        at == static_cast<int>(bodyText.size()) || bodyText[at] == SOFT || bodyText[at] == HARD;
    if (onLineEnd)
        EXPECT_EQ(cursor.pastEnd, 1 + cursor.column - position) << "pastEnd on a line end";
    else
        EXPECT_TRUE(cursor.pastEnd == 0 && cursor.column == position)
            << "column " << cursor.column << " pastEnd " << cursor.pastEnd << " position "
            << position;
    EXPECT_GE(cursor.column, 1);
    EXPECT_LE(cursor.column, LINE_WIDTH);
    EXPECT_GE(cursor.row, 1);
    EXPECT_LE(cursor.row, console.windowRows());

    const std::vector<std::string> lines = bodyLines(bodyText);
    for (const std::string& l : lines)
        EXPECT_LE(static_cast<int>(l.size()), LINE_CHARACTERS) << "line too long: " << l;
    const int top = lineEnds - (cursor.row - 1);
    const std::uint8_t textColours = cellAttribute(view.textForeground(), view.textBackground());
    ASSERT_GE(top, 0) << "the cursor's row lies below its line number";
    for (int r = 1; r <= console.windowRows(); ++r) {
        const int index = top + r - 1;
        // Rows below the last line must be blank, which catches remains of text that has been
        // deleted.
        std::string expected =
            index < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(index)] : "";
        expected.resize(LINE_WIDTH, ' ');
        EXPECT_EQ(windowRow(r), expected) << "window row " << r;
        // Body text is white on the window background, with nothing highlighted left behind.
        for (int c = 3; c <= 78; ++c)
            EXPECT_EQ(cell(r + console.windowOffset(), c).attr, textColours)
                << "window row " << r << ", column " << c;
    }
}

}  // namespace qn::test
