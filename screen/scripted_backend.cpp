#include "screen/scripted_backend.h"

#include <cctype>
#include <string_view>

namespace qn {

namespace {

using namespace std::string_view_literals;

// Characters in the order of their keys' scan codes, unshifted and shifted, from scan code 0x02.
constexpr std::string_view ROW_KEYS =
    "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./"sv;
constexpr std::string_view ROW_KEYS_SHIFTED =
    "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?"sv;

}  // namespace

std::uint8_t scanCodeOf(char c) {
    if (c == ' ') return 0x39;
    if (c == '\0') return 0;
    for (std::string_view keys : {ROW_KEYS, ROW_KEYS_SHIFTED}) {
        const auto at = keys.find(c);
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(0x02 + at);
    }
    return 0;
}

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
    const bool shifted = c != '\0' && ROW_KEYS_SHIFTED.find(c) != std::string_view::npos;
    return pushChar(c, shifted ? KIND_SHIFT : KIND_PLAIN);
}

ScriptedBackend& ScriptedBackend::pushChar(char c, std::uint16_t kind) {
    const auto ch = static_cast<std::uint8_t>(c);
    return push(KeyEvent{kind, ch, static_cast<std::uint16_t>(scanCodeOf(c) << 8 | ch)});
}

ScriptedBackend& ScriptedBackend::pushText(std::string_view text) {
    for (char c : text) pushChar(c);
    return *this;
}

ScriptedBackend& ScriptedBackend::pushCode(std::uint16_t code, std::uint16_t kind) {
    return push(KeyEvent{kind, static_cast<std::uint8_t>(code & 0xFF), code});
}

ScriptedBackend& ScriptedBackend::pushCtrlLetter(char letter) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const auto ch = static_cast<std::uint8_t>(lower & 0x1F);
    return push(KeyEvent{KIND_CTRL, ch, static_cast<std::uint16_t>(scanCodeOf(lower) << 8 | ch)});
}

ScriptedBackend& ScriptedBackend::pushAltLetter(char letter) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return push(KeyEvent{KIND_ALT, 0, static_cast<std::uint16_t>(scanCodeOf(lower) << 8)});
}

}  // namespace qn
