#include "screen/terminal_keys.h"

#include <array>

#include "screen/cp437.h"

namespace qn {
namespace {

// Kitty's code points for the keypad keys (57399 KP_0 ... 57427 KP_BEGIN).
constexpr char32_t KITTY_KP_0 = 57399;
constexpr char32_t KITTY_KP_BEGIN = 57427;

std::optional<KeyEvent> kitty_keypad_key(char32_t c, int mods) {
    static constexpr std::array<PcKey, 10> MOVES = {
        PcKey::Left, PcKey::Right, PcKey::Up,  PcKey::Down, PcKey::PgUp,
        PcKey::PgDn, PcKey::Home,  PcKey::End, PcKey::Ins,  PcKey::Del};
    const int n = static_cast<int>(c - KITTY_KP_0);
    if (n <= 9) return pc_keypad_digit(static_cast<char>('0' + n), mods);
    switch (n) {
        case 10:
            return pc_keypad_digit('.', mods);
        case 11:
            return pc_special_key(PcKey::KeypadSlash, mods);
        case 12:
            return pc_special_key(PcKey::KeypadStar, mods);
        case 13:
            return pc_special_key(PcKey::KeypadMinus, mods);
        case 14:
            return pc_special_key(PcKey::KeypadPlus, mods);
        case 15:
            return pc_special_key(PcKey::KeypadEnter, mods);
        case 16:
            return pc_char_key('=', mods);
        case 17:
            return pc_char_key(',', mods);
        case 28:
            return pc_special_key(PcKey::Centre, mods);
        default:
            return pc_special_key(MOVES[n - 18], mods);
    }
}

}  // namespace

std::optional<KeyEvent> control_key(std::uint8_t b, int mods, bool eraseIsDelete) {
    switch (b) {
        case 0x00:
            return pc_char_key('2', mods | MOD_CTRL);
        case 0x08:
            if (eraseIsDelete) return pc_char_key('h', mods | MOD_CTRL);
            return pc_special_key(PcKey::Backspace, mods);
        case 0x09:
            return pc_special_key(PcKey::Tab, mods);
        case 0x0D:
            return pc_special_key(PcKey::Enter, mods);
        case 0x1B:
            return pc_special_key(PcKey::Esc, mods);
        case 0x1C:
            return pc_char_key('\\', mods | MOD_CTRL);
        case 0x1D:
            return pc_char_key(']', mods | MOD_CTRL);
        case 0x1E:
            return pc_char_key('6', mods | MOD_CTRL);
        case 0x1F:
            return pc_char_key('-', mods | MOD_CTRL);
        case 0x7F:
            return pc_special_key(PcKey::Backspace, mods);
        default:
            break;
    }
    if (b >= 0x01 && b <= 0x1A) return pc_char_key(static_cast<char>('a' + b - 1), mods | MOD_CTRL);
    return std::nullopt;
}

// A Unicode character typed or pasted: the cp437 byte that shows it. The glyph bytes below 0x20
// and 0x7F are link glyphs and control bytes inside a record, so text never produces them.
std::optional<KeyEvent> typed_unicode(char32_t c) {
    const std::optional<std::uint8_t> b = unicode_to_cp437(c);
    if (!b || *b < 0x20 || *b == 0x7F) return std::nullopt;
    if (*b < 0x80) return pc_char_key(static_cast<char>(*b), 0);
    return pc_typed_byte(*b);
}

std::optional<KeyEvent> codepoint_key(char32_t c, int mods) {
    switch (c) {
        case 8:
        case 127:
            return pc_special_key(PcKey::Backspace, mods);
        case 9:
            return pc_special_key(PcKey::Tab, mods);
        case 13:
            return pc_special_key(PcKey::Enter, mods);
        case 27:
            return pc_special_key(PcKey::Esc, mods);
        default:
            break;
    }
    if (c >= 0x20 && c < 0x7F) return pc_char_key(static_cast<char>(c), mods);
    if (c < 0x20) return control_key(static_cast<std::uint8_t>(c), mods, true);
    if (c >= KITTY_KP_0 && c <= KITTY_KP_BEGIN) return kitty_keypad_key(c, mods);
    // Other private-use code points are keys the PC lacks (F13, media, lone modifiers).
    if (c >= 0xE000 && c <= 0xF8FF) return std::nullopt;
    if (mods & (MOD_CTRL | MOD_ALT)) return std::nullopt;
    return typed_unicode(c);
}

std::optional<KeyEvent> tilde_key(int n, int mods) {
    PcKey key;
    switch (n) {
        case 1:
        case 7:
            key = PcKey::Home;
            break;
        case 2:
            key = PcKey::Ins;
            break;
        case 3:
            key = PcKey::Del;
            break;
        case 4:
        case 8:
            key = PcKey::End;
            break;
        case 5:
            key = PcKey::PgUp;
            break;
        case 6:
            key = PcKey::PgDn;
            break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            key = static_cast<PcKey>(static_cast<int>(PcKey::F1) + n - 11);
            break;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            key = static_cast<PcKey>(static_cast<int>(PcKey::F6) + n - 17);
            break;
        case 23:
            key = PcKey::F11;
            break;
        case 24:
            key = PcKey::F12;
            break;
        // F13-F20: what the Linux console and rxvt send for Shift+F3 to Shift+F10.
        case 25:
        case 26:
            key = static_cast<PcKey>(static_cast<int>(PcKey::F3) + n - 25);
            mods |= MOD_SHIFT;
            break;
        case 28:
        case 29:
            key = static_cast<PcKey>(static_cast<int>(PcKey::F5) + n - 28);
            mods |= MOD_SHIFT;
            break;
        case 31:
        case 32:
        case 33:
        case 34:
            key = static_cast<PcKey>(static_cast<int>(PcKey::F7) + n - 31);
            mods |= MOD_SHIFT;
            break;
        default:
            return std::nullopt;
    }
    return pc_special_key(key, mods);
}

std::optional<PcKey> cursor_final(char f) {
    switch (f) {
        case 'A':
            return PcKey::Up;
        case 'B':
            return PcKey::Down;
        case 'C':
            return PcKey::Right;
        case 'D':
            return PcKey::Left;
        case 'E':
            return PcKey::Centre;
        case 'F':
            return PcKey::End;
        case 'H':
            return PcKey::Home;
        case 'P':
            return PcKey::F1;
        case 'Q':
            return PcKey::F2;
        case 'R':
            return PcKey::F3;
        case 'S':
            return PcKey::F4;
        default:
            return std::nullopt;
    }
}

std::optional<PcKey> rxvt_arrow(char f) {
    if (f < 'a' || f > 'd') return std::nullopt;
    return cursor_final(static_cast<char>(f - 'a' + 'A'));
}

}  // namespace qn
