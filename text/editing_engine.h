// The editing engine: turns keys into changes of the EditBuffer and keeps the text window in step.
// What sets it apart: the cursor may stand to the right of a line's end (the gap is filled with
// spaces only when something is typed there); word wrap turns the space before an overflowing
// word into a SOFT_BREAK, which becomes a space again when a later edit lets the lines join; link
// glyphs cannot be typed over, backspaced over or deleted with Del. Every operation leaves the
// CursorState consistent: `pastEnd` is 0 on a character and 1 + (column - line end position) on
// a line end, the cursor's line is painted at `row`, and `lineNumber` counts the line ends
// before the cursor plus 1. Work grows with the lines and paragraph touched, never with the
// record. The engine never checks the record's capacity; the command loop stops typing when the
// text is over it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "screen/key_event.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"
#include "text/record_view.h"
#include "text/reflow.h"

namespace qn {

// Key values of the key entry: the scan bytes of the keys' codes (screen/key_event.h), and
// three values of the engine's own.
inline constexpr int KEY_VALUE_LEFT = key::scan_of(key::LEFT);
inline constexpr int KEY_VALUE_RIGHT = key::scan_of(key::RIGHT);
inline constexpr int KEY_VALUE_UP = key::scan_of(key::UP);
inline constexpr int KEY_VALUE_DOWN = key::scan_of(key::DOWN);
inline constexpr int KEY_VALUE_HOME = key::scan_of(key::HOME);
inline constexpr int KEY_VALUE_END = key::scan_of(key::END);
inline constexpr int KEY_VALUE_PGUP = key::scan_of(key::PGUP);
inline constexpr int KEY_VALUE_PGDN = key::scan_of(key::PGDN);
inline constexpr int KEY_VALUE_INS = key::scan_of(key::INS);
inline constexpr int KEY_VALUE_DEL = key::scan_of(key::DEL);
inline constexpr int KEY_VALUE_DELETE_GLYPH = -KEY_VALUE_DEL;  // link commands, after the entry
inline constexpr int KEY_VALUE_TEXT_START = 0x37;              // Home with Shift, F10
inline constexpr int KEY_VALUE_TEXT_END = 0x31;                // End with Shift, Shift+F10
inline constexpr int KEY_VALUE_PROGRAM_BOX = 0x40;

// Runs the input line on a program link's command: 13 with `command` replaced, or 27.
using ProgramCommandEditor = std::function<int(std::string& command)>;

class EditingEngine {
  public:
    // Without an editor of its own, programBox runs the input line (screen/input_line.h).
    explicit EditingEngine(RecordView& view, ProgramCommandEditor editCommand = {});

    // The key entry (extended keys and the engine's own values) and the character entry
    // (Backspace 8, Tab 9, Enter 13, 0x20-0x7E and the letters and signs 0x80-0xFE); other
    // values do nothing.
    void key(CursorState& cursor, int keyValue);
    void character(CursorState& cursor, std::uint8_t ch);

    // Word wrap from the start of the cursor's line, painting from window row startRow (the
    // row of that line) downwards what changed; the cursor returns to where it was.
    void reflow(CursorState& cursor, int startRow, ReflowMode mode);
    // Inserts n - 1 spaces and then c at the cursor and paints c; `column` + 1, `pastEnd` 1.
    void padTo(CursorState& cursor, int n, std::uint8_t c);

    // The operations of the two entries, for commands that act as a key would.
    void left(CursorState& cursor);
    void right(CursorState& cursor);
    void up(CursorState& cursor);
    void down(CursorState& cursor);
    void lineStart(CursorState& cursor);
    void lineEnd(CursorState& cursor);
    void pageUp(CursorState& cursor);
    void pageDown(CursorState& cursor);
    void textStart(CursorState& cursor);
    void textEnd(CursorState& cursor);
    void toggleMode(CursorState& cursor);
    void typeChar(CursorState& cursor, std::uint8_t c);
    void enter(CursorState& cursor);
    void tab(CursorState& cursor);
    void backspace(CursorState& cursor);
    void deleteChar(CursorState& cursor);
    void deleteCharOrGlyph(CursorState& cursor);
    void programBox(CursorState& cursor);

  private:
    void deleteAt(CursorState& cursor, bool glyphToo);
    void deleteAtSoftBreak(CursorState& cursor);
    void deleteAtHardBreak(CursorState& cursor);
    void padAndJoin(CursorState& cursor);
    // One typed character put in before the cursor, wrapping the line when it reaches 76.
    void insertTyped(CursorState& cursor, std::uint8_t c);
    // One typed character written over the one under the cursor.
    void overwriteTyped(CursorState& cursor, std::uint8_t c);
    void typeAtRightEdge(CursorState& cursor, std::uint8_t c);
    void overwriteAtRightEdge(CursorState& cursor, std::uint8_t c);
    void carryToNextLine(CursorState& cursor, std::string& pending);
    void wrapInsideLine(CursorState& cursor);
    // After a wrap put its break at position `breakAt` of the line the cursor was at `position`
    // on: a cursor past the break follows the carried word down, and the paragraph reflows from
    // the new line.
    ReflowResult settleAfterWrap(CursorState& cursor, int breakAt, int position);
    // `row` + 1, or the window scrolls up one line at the bottom row (true then); the caller
    // paints the new line.
    bool stepRowDown(CursorState& cursor);
    // `row` - 1, or at the top row the window scrolls down one line and the cursor's line is
    // painted there.
    void stepRowUp(CursorState& cursor);
    // Inserts `count` spaces before the cursor; false (and nothing) when they do not fit.
    bool insertSpaces(int count);

    RecordView& view_;
    EditBuffer& buffer_;
    Console& console_;
    ProgramCommandEditor editCommand_;
};

}  // namespace qn
