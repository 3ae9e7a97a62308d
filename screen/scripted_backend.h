// A console backend for tests: keys come from a script, frames are kept for inspection. When the
// program waits for a key after the script has run out, ScriptExhausted is thrown so that a test
// never hangs.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "screen/console_backend.h"

namespace qn {

class ScriptExhausted : public std::runtime_error {
  public:
    ScriptExhausted() : std::runtime_error("the key script ran out while a key was awaited") {}
};

class ScriptedBackend : public ConsoleBackend {
  public:
    void present(const CellGrid& grid, const CursorView& cursor) override;
    KeyEvent waitKey() override;
    bool keyWaiting() override { return !script_.empty(); }
    // A paste that left characters out, as the terminal backend reports it.
    void setDroppedPaste(int n) { droppedPaste_ = n; }
    int takeDroppedPaste() override { return std::exchange(droppedPaste_, 0); }

    // Script building; every push returns *this so that keys can be chained.
    ScriptedBackend& push(KeyEvent key);
    // A character as a US keyboard types it: capitals and shifted symbols come with Shift held;
    // a code page 437 byte above 0x7F comes as the PC gives a character it has no key for. The
    // codes are the PC keyboard's own (screen/pc_keyboard.h); a character the keyboard cannot
    // type throws std::invalid_argument, so that a script never holds an impossible key.
    ScriptedBackend& pushChar(char c);
    // The character's key with a modifier held: with Ctrl or Alt the code is that combination's
    // (Alt+3 is 0x7A00); with Shift the character stays as given, as with Caps Lock.
    ScriptedBackend& pushChar(char c, std::uint16_t kind);
    ScriptedBackend& pushText(std::string_view text);  // one pushChar per character
    // A key by its PC code (key::ENTER, key::F8, 0x4D36...); the character is the code's low byte.
    ScriptedBackend& pushCode(std::uint16_t code, std::uint16_t kind = KIND_PLAIN);
    ScriptedBackend& pushShift(std::uint16_t code) { return pushCode(code, KIND_SHIFT); }
    ScriptedBackend& pushCtrl(std::uint16_t code) { return pushCode(code, KIND_CTRL); }
    ScriptedBackend& pushAlt(std::uint16_t code) { return pushCode(code, KIND_ALT); }
    ScriptedBackend& pushCtrlLetter(char letter);  // Ctrl+F: code 0x2106, kind 2
    ScriptedBackend& pushAltLetter(char letter);   // Alt+H: code 0x2300, kind 3

    std::size_t keysLeft() const { return script_.size(); }
    // The frame last presented; what the user saw when the program last waited or flushed.
    const CellGrid& lastGrid() const { return grid_; }
    const CursorView& lastCursor() const { return cursor_; }
    int presentCount() const { return presents_; }

  private:
    std::deque<KeyEvent> script_;
    CellGrid grid_;
    CursorView cursor_;
    int presents_ = 0;
    int droppedPaste_ = 0;
};

}  // namespace qn
