// The keys that terminal input protocols name (control bytes, VT220 numbers, final letters,
// kitty and xterm code points, typed Unicode), as the PC key events they stand for. The byte-level
// parsing is the key decoder's; this file only names keys.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/key_event.h"
#include "screen/pc_keyboard.h"

namespace qn {

// A control byte (0x00-0x1F, 0x7F); 0x08 is Ctrl+H when the erase character is 0x7F, else
// Backspace.
std::optional<KeyEvent> control_key(std::uint8_t b, int mods, bool eraseIsDelete);

// A Unicode character typed or pasted, as the cp437 byte that shows it.
std::optional<KeyEvent> typed_unicode(char32_t c);

// A key named by its code point, as kitty's CSI u and xterm's modifyOtherKeys name it.
std::optional<KeyEvent> codepoint_key(char32_t c, int mods);

// CSI n ~ (VT220 editing and function keys; F13-F20 are Shift+F3 to Shift+F10).
std::optional<KeyEvent> tilde_key(int n, int mods);

// The final letters that CSI 1;m X and SS3 X share (arrows, Home, End, keypad 5, F1-F4).
std::optional<PcKey> cursor_final(char f);

// rxvt's modified arrows: CSI a-d with Shift, SS3 a-d with Ctrl.
std::optional<PcKey> rxvt_arrow(char f);

}  // namespace qn
