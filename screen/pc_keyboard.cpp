#include "screen/pc_keyboard.h"

#include <array>
#include <cstring>

namespace qn {
namespace {

struct CharKey {
    char base;
    char shifted;
    std::uint8_t scan;
    std::uint16_t ctrlCode;  // 0: no Ctrl code
    std::uint16_t altCode;   // 0: no Alt code
};

// The US layout: every character key with its scan code and Ctrl and Alt codes.
constexpr std::array<CharKey, 48> CHAR_KEYS = {{
    {'1', '!', 0x02, 0, 0x7800},
    {'2', '@', 0x03, 0x0300, 0x7900},
    {'3', '#', 0x04, 0, 0x7A00},
    {'4', '$', 0x05, 0, 0x7B00},
    {'5', '%', 0x06, 0, 0x7C00},
    {'6', '^', 0x07, 0x071E, 0x7D00},
    {'7', '&', 0x08, 0, 0x7E00},
    {'8', '*', 0x09, 0, 0x7F00},
    {'9', '(', 0x0A, 0, 0x8000},
    {'0', ')', 0x0B, 0, 0x8100},
    {'-', '_', 0x0C, 0x0C1F, 0x8200},
    {'=', '+', 0x0D, 0, 0x8300},
    {'q', 'Q', 0x10, 0, 0},
    {'w', 'W', 0x11, 0, 0},
    {'e', 'E', 0x12, 0, 0},
    {'r', 'R', 0x13, 0, 0},
    {'t', 'T', 0x14, 0, 0},
    {'y', 'Y', 0x15, 0, 0},
    {'u', 'U', 0x16, 0, 0},
    {'i', 'I', 0x17, 0, 0},
    {'o', 'O', 0x18, 0, 0},
    {'p', 'P', 0x19, 0, 0},
    {'[', '{', 0x1A, 0x1A1B, 0x1A00},
    {']', '}', 0x1B, 0x1B1D, 0x1B00},
    {'a', 'A', 0x1E, 0, 0},
    {'s', 'S', 0x1F, 0, 0},
    {'d', 'D', 0x20, 0, 0},
    {'f', 'F', 0x21, 0, 0},
    {'g', 'G', 0x22, 0, 0},
    {'h', 'H', 0x23, 0, 0},
    {'j', 'J', 0x24, 0, 0},
    {'k', 'K', 0x25, 0, 0},
    {'l', 'L', 0x26, 0, 0},
    {';', ':', 0x27, 0, 0x2700},
    {'\'', '"', 0x28, 0, 0x2800},
    {'`', '~', 0x29, 0, 0x2900},
    {'\\', '|', 0x2B, 0x2B1C, 0x2B00},
    {'z', 'Z', 0x2C, 0, 0},
    {'x', 'X', 0x2D, 0, 0},
    {'c', 'C', 0x2E, 0, 0},
    {'v', 'V', 0x2F, 0, 0},
    {'b', 'B', 0x30, 0, 0},
    {'n', 'N', 0x31, 0, 0},
    {'m', 'M', 0x32, 0, 0},
    {',', '<', 0x33, 0, 0x3300},
    {'.', '>', 0x34, 0, 0x3400},
    {'/', '?', 0x35, 0, 0x3500},
    {' ', ' ', 0x39, 0x3920, 0x3920},
}};

// Codes of the keys that are not characters: plain, Shift, Ctrl, Alt (0: none).
struct SpecialKey {
    std::uint16_t plain, shift, ctrl, alt;
    char keypadDigit;  // what the key bears on the keypad, 0 if it is not a keypad key
};

constexpr std::array<SpecialKey, 32> SPECIAL_KEYS = {{
    {0x011B, 0x011B, 0x011B, 0x0100, 0},    // Esc
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, 0},    // Enter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00, 0},    // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500, 0},    // Tab
    {0x3B00, 0x5400, 0x5E00, 0x6800, 0},    // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900, 0},    //
    {0x3D00, 0x5600, 0x6000, 0x6A00, 0},    //
    {0x3E00, 0x5700, 0x6100, 0x6B00, 0},    //
    {0x3F00, 0x5800, 0x6200, 0x6C00, 0},    //
    {0x4000, 0x5900, 0x6300, 0x6D00, 0},    //
    {0x4100, 0x5A00, 0x6400, 0x6E00, 0},    //
    {0x4200, 0x5B00, 0x6500, 0x6F00, 0},    //
    {0x4300, 0x5C00, 0x6600, 0x7000, 0},    //
    {0x4400, 0x5D00, 0x6700, 0x7100, 0},    // F10
    {0x8500, 0x8700, 0x8900, 0x8B00, 0},    // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00, 0},    // F12
    {0x4700, 0x4700, 0x7700, 0x9700, '7'},  // Home
    {0x4800, 0x4800, 0x8D00, 0x9800, '8'},  // Up
    {0x4900, 0x4900, 0x8400, 0x9900, '9'},  // PgUp
    {0x4B00, 0x4B00, 0x7300, 0x9B00, '4'},  // Left
    {0x4C00, 0x4C00, 0x8F00, 0, '5'},       // keypad 5 with Num Lock off
    {0x4D00, 0x4D00, 0x7400, 0x9D00, '6'},  // Right
    {0x4F00, 0x4F00, 0x7500, 0x9F00, '1'},  // End
    {0x5000, 0x5000, 0x9100, 0xA000, '2'},  // Down
    {0x5100, 0x5100, 0x7600, 0xA100, '3'},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200, '0'},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300, '.'},  // Del
    // The keypad's own keys give the codes of the main keys they copy, as the BIOS read
    // function does, so that keypad Enter is Enter.
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, 0},  // keypad Enter
    {0x352F, 0x352F, 0x9500, 0xA400, 0},  // keypad /
    {0x372A, 0x372A, 0x9600, 0x3700, 0},  // keypad *
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00, 0},  // keypad -
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00, 0},  // keypad +
}};

// Kind by the held modifiers: Shift wins over Ctrl, Ctrl over Alt.
std::uint16_t kind_of(int mods) {
    if (mods & MOD_SHIFT) return KIND_SHIFT;
    if (mods & MOD_CTRL) return KIND_CTRL;
    if (mods & MOD_ALT) return KIND_ALT;
    return KIND_PLAIN;
}

KeyEvent event(std::uint16_t code, int mods) {
    return KeyEvent{kind_of(mods), static_cast<std::uint8_t>(code & 0xFF), code};
}

const CharKey* find_char_key(char c, bool& shifted) {
    for (const CharKey& k : CHAR_KEYS) {
        if (k.base == c) {
            shifted = false;
            return &k;
        }
        if (k.shifted == c) {
            shifted = true;
            return &k;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<KeyEvent> pc_char_key(char c, int mods) {
    bool shifted = false;
    const CharKey* k = find_char_key(c, shifted);
    if (k == nullptr) return std::nullopt;
    if (shifted) mods |= MOD_SHIFT;
    const bool letter = k->base >= 'a' && k->base <= 'z';
    // The BIOS tests Alt before Ctrl, so Ctrl+Alt gives the Alt code.
    if (mods & MOD_ALT) {
        const std::uint16_t code = letter ? static_cast<std::uint16_t>(k->scan << 8) : k->altCode;
        if (code == 0) return std::nullopt;
        return event(code, mods);
    }
    if (mods & MOD_CTRL) {
        const std::uint16_t code =
            letter ? static_cast<std::uint16_t>((k->scan << 8) | (k->base - 'a' + 1)) : k->ctrlCode;
        if (code == 0) return std::nullopt;
        return event(code, mods);
    }
    const char typed = (mods & MOD_SHIFT) ? k->shifted : k->base;
    return event(static_cast<std::uint16_t>((k->scan << 8) | static_cast<std::uint8_t>(typed)),
                 mods);
}

std::optional<KeyEvent> pc_special_key(PcKey key, int mods) {
    const SpecialKey& k = SPECIAL_KEYS[static_cast<std::size_t>(key)];
    std::uint16_t code = k.plain;
    if (mods & MOD_ALT) {
        code = k.alt;
    } else if (mods & MOD_CTRL) {
        code = k.ctrl;
    } else if (mods & MOD_SHIFT) {
        code = k.shift;
    }
    if (code == 0) return std::nullopt;
    KeyEvent e = event(code, mods);
    // Shift with a keypad key gives the extended key, but the character keeps the digit.
    if (k.keypadDigit != 0 && (mods & (MOD_ALT | MOD_CTRL)) == 0 && (mods & MOD_SHIFT)) {
        e.ch = static_cast<std::uint8_t>(k.keypadDigit);
    }
    return e;
}

std::optional<KeyEvent> pc_keypad_digit(char digit, int mods) {
    static constexpr char DIGITS[] = "7894561230.";
    static constexpr PcKey KEYS[] = {PcKey::Home,   PcKey::Up,    PcKey::PgUp, PcKey::Left,
                                     PcKey::Centre, PcKey::Right, PcKey::End,  PcKey::Down,
                                     PcKey::PgDn,   PcKey::Ins,   PcKey::Del};
    const char* at = digit != 0 ? std::strchr(DIGITS, digit) : nullptr;
    if (at == nullptr) return std::nullopt;
    const PcKey key = KEYS[at - DIGITS];
    // Alt with keypad digits enters a character code on the PC; that is not a key.
    if (mods & MOD_ALT) return std::nullopt;
    if (mods & (MOD_SHIFT | MOD_CTRL)) return pc_special_key(key, mods);
    const std::uint16_t scan = SPECIAL_KEYS[static_cast<std::size_t>(key)].plain & 0xFF00;
    return event(static_cast<std::uint16_t>(scan | static_cast<std::uint8_t>(digit)), 0);
}

KeyEvent pc_typed_byte(std::uint8_t byte) {
    return KeyEvent{KIND_PLAIN, byte, byte};
}

}  // namespace qn
