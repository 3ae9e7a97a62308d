// Key events as the PC keyboard BIOS reports them: kind, character and scan code. This is the
// editor's one key vocabulary: the key decoder turns terminal bytes into KeyEvents (its PcKey
// names only the keys a terminal sends, on the way in), and the editing engine's key values are
// the scan bytes of these codes (key::scan_of, text/editing_engine.h).
#pragma once

#include <cstdint>

namespace qn {

// Tested in this order, so Shift wins over Ctrl and Alt.
enum KeyKind : std::uint16_t { KIND_PLAIN = 0, KIND_SHIFT = 1, KIND_CTRL = 2, KIND_ALT = 3 };

struct KeyEvent {
    std::uint16_t kind = KIND_PLAIN;
    std::uint8_t ch = 0;     // character code, 0 for extended keys
    std::uint16_t code = 0;  // scan code * 256 + character code
    std::uint8_t scan() const { return static_cast<std::uint8_t>(code >> 8); }
    bool extended() const { return (code & 0xFF) == 0; }
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// PC key codes (US layout) that several layers test for.
namespace key {
inline constexpr std::uint16_t ESC = 0x011B;
inline constexpr std::uint16_t ENTER = 0x1C0D;
inline constexpr std::uint16_t BACKSPACE = 0x0E08;
inline constexpr std::uint16_t TAB = 0x0F09;
inline constexpr std::uint16_t F1 = 0x3B00;
inline constexpr std::uint16_t F2 = 0x3C00;
inline constexpr std::uint16_t F3 = 0x3D00;
inline constexpr std::uint16_t F4 = 0x3E00;
inline constexpr std::uint16_t F5 = 0x3F00;
inline constexpr std::uint16_t F6 = 0x4000;
inline constexpr std::uint16_t F7 = 0x4100;
inline constexpr std::uint16_t F8 = 0x4200;
inline constexpr std::uint16_t F9 = 0x4300;
inline constexpr std::uint16_t F10 = 0x4400;
inline constexpr std::uint16_t SHIFT_F10 = 0x5D00;
inline constexpr std::uint16_t HOME = 0x4700;
inline constexpr std::uint16_t UP = 0x4800;
inline constexpr std::uint16_t PGUP = 0x4900;
inline constexpr std::uint16_t LEFT = 0x4B00;
inline constexpr std::uint16_t RIGHT = 0x4D00;
inline constexpr std::uint16_t END = 0x4F00;
inline constexpr std::uint16_t DOWN = 0x5000;
inline constexpr std::uint16_t PGDN = 0x5100;
inline constexpr std::uint16_t INS = 0x5200;
inline constexpr std::uint16_t DEL = 0x5300;
inline constexpr std::uint16_t CTRL_LEFT = 0x7300;
inline constexpr std::uint16_t CTRL_RIGHT = 0x7400;
inline constexpr std::uint16_t ALT_H = 0x2300;  // with KIND_ALT: opens the menu at HELP

// The character codes of the keys that type control characters.
inline constexpr std::uint8_t CHAR_BACKSPACE = 0x08;
inline constexpr std::uint8_t CHAR_TAB = 0x09;
inline constexpr std::uint8_t CHAR_ENTER = 0x0D;
inline constexpr std::uint8_t CHAR_ESC = 0x1B;

// The scan byte of a key code.
constexpr int scan_of(std::uint16_t code) {
    return code >> 8;
}
}  // namespace key

}  // namespace qn
