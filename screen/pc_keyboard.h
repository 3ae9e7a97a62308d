// The PC keyboard as the BIOS (INT 16h) reports it, US layout: which key event a key gives with
// which modifiers held. Keys the PC keyboard cannot produce give nothing, as on the PC.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/key_event.h"

namespace qn {

// Held modifiers, as the terminal protocols count them (their value minus 1).
inline constexpr int MOD_SHIFT = 1;
inline constexpr int MOD_ALT = 2;
inline constexpr int MOD_CTRL = 4;

// Keys that are not characters. The cursor block doubles as the keypad with Num Lock off.
enum class PcKey : std::uint8_t {
    Esc,
    Enter,
    Backspace,
    Tab,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    Up,
    PgUp,
    Left,
    Centre,
    Right,
    End,
    Down,
    PgDn,
    Ins,
    Del,
    KeypadEnter,
    KeypadSlash,
    KeypadStar,
    KeypadMinus,
    KeypadPlus,
};

// A character key (ASCII 0x20-0x7E) as a US keyboard types it; an upper-case letter or a shifted
// symbol counts as Shift held.
std::optional<KeyEvent> pc_char_key(char c, int mods);

std::optional<KeyEvent> pc_special_key(PcKey key, int mods);

// A keypad digit or point key with Num Lock on ('0'-'9', '.'): the digit plain, the cursor key
// with Shift (the character keeps the digit), the Ctrl cursor key with Ctrl.
std::optional<KeyEvent> pc_keypad_digit(char digit, int mods);

// A cp437 character typed or pasted that the keyboard has no key for (0x80-0xFF): code 0 x 256 +
// the byte, as the PC gives a character entered on the keypad with Alt.
KeyEvent pc_typed_byte(std::uint8_t byte);

}  // namespace qn
