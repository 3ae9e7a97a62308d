/*
 * Turns what a terminal sends for a key, already split into a byte, number, letter or code point,
 * into a PC key event or key, with nullopt where the PC has no such key. codepoint_key is the
 * widest entry: it settles the few named keys and ASCII itself, then passes the rest to
 * control_key, kitty_keypad_key or typed_unicode, in an order that matters because their ranges
 * overlap. tilde_key looks its number up in a table, and rxvt_arrow reuses cursor_final. Nothing
 * here keeps state between calls.
 */
#include "screen/terminal_keys.h"

#include <array>

#include "screen/cp437.h"

namespace qn {
namespace {

// Kitty's code points for the keypad keys (57399 KP_0 ... 57427 KP_BEGIN).
constexpr char32_t KITTY_KP_0 = 57399;
constexpr char32_t KITTY_KP_BEGIN = 57427;

// Needs c within KITTY_KP_0 to KITTY_KP_BEGIN, which codepoint_key checks first: the offset n is
// then 0..28, and the switch leaves just 18..27 to the default, the ten entries of MOVES.
std::optional<KeyEvent> kitty_keypad_key(char32_t c, int mods) {
    // The order is that of the code points from 57417 on, so entries must not be rearranged: 57417
    // gives n = 18 and MOVES[0], Left; 57426 gives n = 27 and MOVES[9], Del.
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
            // With 0x7F as the erase character, Backspace arrives as 0x7F, so 0x08 can only be
            // Ctrl+H.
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
    // The flag makes no difference here, since the switch above has already turned 8 into
    // Backspace.
    if (c < 0x20) return control_key(static_cast<std::uint8_t>(c), mods, true);
    // Must come before the private-use test: the keypad range, 0xE037 to 0xE053, lies inside it
    // and would be dropped.
    if (c >= KITTY_KP_0 && c <= KITTY_KP_BEGIN) return kitty_keypad_key(c, mods);
    // Other private-use code points are keys the PC lacks (F13, media, lone modifiers).
    if (c >= 0xE000 && c <= 0xF8FF) return std::nullopt;
    // typed_unicode takes no modifiers, so a Ctrl or Alt combination would be entered as plain
    // text; Shift alone may pass.
    if (mods & (MOD_CTRL | MOD_ALT)) return std::nullopt;
    return typed_unicode(c);
}

// The keys of CSI n ~, by n. F13-F20 are what the Linux console and rxvt send for Shift+F3 to
// Shift+F10, so they come shifted.
namespace {
struct TildeKey {
    int n;
    PcKey key;
    bool shifted = false;
};
constexpr TildeKey TILDE_KEYS[] = {
    {1, PcKey::Home},      {2, PcKey::Ins},       {3, PcKey::Del},       {4, PcKey::End},
    {5, PcKey::PgUp},      {6, PcKey::PgDn},      {7, PcKey::Home},      {8, PcKey::End},
    {11, PcKey::F1},       {12, PcKey::F2},       {13, PcKey::F3},       {14, PcKey::F4},
    {15, PcKey::F5},       {17, PcKey::F6},       {18, PcKey::F7},       {19, PcKey::F8},
    {20, PcKey::F9},       {21, PcKey::F10},      {23, PcKey::F11},      {24, PcKey::F12},
    {25, PcKey::F3, true}, {26, PcKey::F4, true}, {28, PcKey::F5, true}, {29, PcKey::F6, true},
    {31, PcKey::F7, true}, {32, PcKey::F8, true}, {33, PcKey::F9, true}, {34, PcKey::F10, true},
};
}  // namespace

// A number missing from the table, such as 16 or 22, gives nullopt. 25 with no modifiers gives F3
// with MOD_SHIFT; modifiers already in mods are kept.
std::optional<KeyEvent> tilde_key(int n, int mods) {
    for (const TildeKey& t : TILDE_KEYS)
        if (t.n == n) return pc_special_key(t.key, t.shifted ? mods | MOD_SHIFT : mods);
    return std::nullopt;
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

// Returns the bare key: the letter does not tell Shift from Ctrl, so the caller adds the modifier.
// The range test keeps letters such as 'f' from turning into End; 'c' becomes 'C', Right.
std::optional<PcKey> rxvt_arrow(char f) {
    if (f < 'a' || f > 'd') return std::nullopt;
    return cursor_final(static_cast<char>(f - 'a' + 'A'));
}

}  // namespace qn
