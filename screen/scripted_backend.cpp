/*
 * Replays queued key events in order and keeps a copy of the last frame presented. The push
 * methods all end in push, which appends to the queue that waitKey empties from the front.
 * Characters become events through the PC keyboard tables, while pushCode takes its code
 * unchecked.
 */
#include "screen/scripted_backend.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

#include "screen/pc_keyboard.h"

namespace qn {

namespace {

KeyEvent keyOf(char c, int mods) {
    if (const auto key = pc_char_key(c, mods)) return *key;
    throw std::invalid_argument("the PC keyboard has no key for character " +
                                std::to_string(static_cast<unsigned char>(c)) + " with modifiers " +
                                std::to_string(mods));
}

// An upper-case letter would make pc_char_key add Shift, which outranks Ctrl and Alt in the
// event's kind: 'F' with Ctrl would still give 0x2106, but as KIND_SHIFT.
char lowerCase(char letter) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

}  // namespace

void ScriptedBackend::present(const CellGrid& grid, const CursorView& cursor) {
    grid_ = grid;
    cursor_ = cursor;
    ++presents_;
}

KeyEvent ScriptedBackend::waitKey() {
    if (script_.empty()) throw ScriptExhausted();
    const KeyEvent k = script_.front();
    script_.pop_front();
    return k;
}

ScriptedBackend& ScriptedBackend::push(KeyEvent key) {
    script_.push_back(key);
    return *this;
}

ScriptedBackend& ScriptedBackend::pushChar(char c) {
    return pushChar(c, KIND_PLAIN);
}

ScriptedBackend& ScriptedBackend::pushChar(char c, std::uint16_t kind) {
    if (kind == KIND_CTRL) return push(keyOf(c, MOD_CTRL));
    if (kind == KIND_ALT) return push(keyOf(c, MOD_ALT));
    const auto byte = static_cast<std::uint8_t>(c);
    KeyEvent key = byte >= 0x80 ? pc_typed_byte(byte) : keyOf(c, 0);
    // Only the kind changes: 'a' keeps code 0x1E61. Asking for KIND_PLAIN does not undo the Shift
    // of 'A'.
    if (kind == KIND_SHIFT) key.kind = KIND_SHIFT;
    return push(key);
}

ScriptedBackend& ScriptedBackend::pushText(std::string_view text) {
    // If a character throws, those before it stay queued.
    for (char c : text) pushChar(c);
    return *this;
}

ScriptedBackend& ScriptedBackend::pushCode(std::uint16_t code, std::uint16_t kind) {
    return push(KeyEvent{kind, static_cast<std::uint8_t>(code & 0xFF), code});
}

ScriptedBackend& ScriptedBackend::pushCtrlLetter(char letter) {
    return push(keyOf(lowerCase(letter), MOD_CTRL));
}

ScriptedBackend& ScriptedBackend::pushAltLetter(char letter) {
    return push(keyOf(lowerCase(letter), MOD_ALT));
}

}  // namespace qn
