#include "screen/key_decoder.h"

#include <array>
#include <string>

#include "screen/pc_keyboard.h"
#include "screen/terminal_keys.h"

namespace qn {
namespace {

constexpr char ESC = 0x1B;
constexpr std::size_t MAX_SEQUENCE = 64;  // longer CSI / SS3 sequences are junk
constexpr std::size_t MAX_STRING = 4096;  // longer DCS / OSC strings are junk
constexpr std::string_view PASTE_END = "\x1b[201~";

// The parameters of a CSI or SS3 sequence: numbers split by ';', sub-numbers by ':'.
struct Params {
    static constexpr int MAX = 8;
    static constexpr int MISSING = -1;
    char leader = 0;  // '<', '=', '>' or '?'
    int count = 0;
    std::array<std::array<int, 4>, MAX> values{};

    int get(int index, int sub = 0, int fallback = MISSING) const {
        if (index >= count) return fallback;
        const int v = values[index][sub];
        return v == MISSING ? fallback : v;
    }
    // The modifier bits of a parameter "1 + mask" (Shift 1, Alt 2, Ctrl 4); other bits such as
    // Caps Lock and Num Lock are not the PC's business.
    int mods(int index) const {
        const int m = get(index, 0, 1);
        return m >= 1 ? (m - 1) & (MOD_SHIFT | MOD_ALT | MOD_CTRL) : 0;
    }
};

Params parse_params(std::string_view bytes) {
    Params p;
    std::size_t i = 0;
    if (!bytes.empty() && bytes[0] >= '<' && bytes[0] <= '?') p.leader = bytes[i++];
    for (auto& v : p.values) v.fill(Params::MISSING);
    if (i == bytes.size()) return p;
    p.count = 1;
    int sub = 0;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == ';') {
            if (p.count == Params::MAX) break;
            ++p.count;
            sub = 0;
        } else if (c == ':') {
            if (sub < 3) ++sub;
        } else if (c >= '0' && c <= '9') {
            int& v = p.values[p.count - 1][sub];
            if (v == Params::MISSING) v = 0;
            if (v < 1000000) v = v * 10 + (c - '0');
        }
    }
    return p;
}

bool is_param_byte(char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate_byte(char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool is_final_byte(char c) {
    return c >= 0x40 && c <= 0x7E;
}

}  // namespace

std::optional<KeyEvent> KeyDecoder::nextKey() {
    if (keys_.empty()) return std::nullopt;
    const KeyEvent k = keys_.front();
    keys_.pop_front();
    return k;
}

void KeyDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    process(false);
}

int KeyDecoder::waitMs() const {
    const bool underWay = pending_.size() > 2 && pending_[0] == ESC &&
                          (pending_[1] == '[' || pending_[1] == 'P' || pending_[1] == ']');
    return underWay && !inPaste_ ? settings_.sequenceWaitMs : settings_.escapeWaitMs;
}

void KeyDecoder::flushTimeout() {
    process(true);
}

void KeyDecoder::process(bool timedOut) {
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        const std::string_view rest(pending_.data() + pos, pending_.size() - pos);
        Step step = inPaste_ ? parsePaste(rest, timedOut) : parse(rest, timedOut);
        if (step.status == Status::NeedMore) {
            if (!timedOut) break;
            step = Step::skip(rest.size());  // nothing more will come
        }
        if (step.key) keys_.push_back(*step.key);
        pos += step.length;
    }
    pending_.erase(0, pos);
}

KeyDecoder::Step KeyDecoder::parse(std::string_view s, bool timedOut) {
    const auto b = static_cast<std::uint8_t>(s[0]);
    if (b == ESC) return parseEscape(s, timedOut);
    if (b < 0x20 || b == 0x7F) {
        const auto key = control_key(b, 0, settings_.eraseIsDelete);
        return Step::of(1, key);
    }
    if (b < 0x80) {
        const auto key = pc_char_key(static_cast<char>(b), 0);
        return Step::of(1, key);
    }
    return parseText(s);
}

KeyDecoder::Step KeyDecoder::parseEscape(std::string_view s, bool timedOut) {
    auto alt = [](char c) {
        const auto key = pc_char_key(c, MOD_ALT);
        return Step::of(2, key);
    };
    if (s.size() == 1) {
        if (!timedOut) return Step::more();
        return Step::of(1, pc_special_key(PcKey::Esc, 0));
    }
    const char c = s[1];
    // ESC followed by the introducer alone: after the wait it was Alt with that key.
    if (s.size() == 2 && (c == '[' || c == 'O' || c == 'P' || c == ']')) {
        return timedOut ? alt(c) : Step::more();
    }
    switch (c) {
        case '[':
            if (s[2] == '[') {  // the Linux console's F1-F5: CSI [ A-E
                if (s.size() < 4) return Step::more();
                if (s[3] < 'A' || s[3] > 'E') return Step::skip(3);
                const auto key =
                    pc_special_key(static_cast<PcKey>(static_cast<int>(PcKey::F1) + s[3] - 'A'), 0);
                return Step::of(4, key);
            }
            return parseCsi(s);
        case 'O':
            return parseSs3(s);
        case 'P': {
            // Only the shapes of the replies we ask for start a DCS; else it is Alt+Shift+P.
            const char d = s[2];
            if (d == '>' || d == '!' || d == '$' || d == '+' || (d >= '0' && d <= '9')) {
                return parseString(s, true);
            }
            return alt(c);
        }
        case ']':
            if (s[2] >= '0' && s[2] <= '9') return parseString(s, false);
            return alt(c);
        case ESC:
            return Step::of(1, pc_special_key(PcKey::Esc, 0));
        default:
            break;
    }
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F) {
        const auto key = control_key(b, MOD_ALT, settings_.eraseIsDelete);
        return Step::of(2, key);
    }
    if (b < 0x80) return alt(c);
    // The PC has no Alt code for characters outside ASCII: the character comes as typed.
    return Step::skip(1);
}

KeyDecoder::Step KeyDecoder::parseCsi(std::string_view s) {
    std::size_t i = 2;
    while (i < s.size() && is_param_byte(s[i])) ++i;
    const std::size_t paramsEnd = i;
    // rxvt ends a modified editing or function key in $ (Shift) instead of ~; as an
    // intermediate byte it would otherwise wait for a final byte that never comes.
    if (i < s.size() && s[i] == '$' && i > 2 && s.find_first_not_of("0123456789", 2) == i) {
        const Params p = parse_params(s.substr(2, i - 2));
        return Step::of(i + 1, tilde_key(p.get(0, 0, 0), MOD_SHIFT));
    }
    while (i < s.size() && is_intermediate_byte(s[i])) ++i;
    if (i == s.size()) {
        return s.size() > MAX_SEQUENCE ? Step::skip(s.size()) : Step::more();
    }
    const char final = s[i];
    if (!is_final_byte(final)) return Step::skip(i);  // broken off; read on from here
    const std::size_t length = i + 1;
    const Params p = parse_params(s.substr(2, paramsEnd - 2));
    const bool intermediates = i > paramsEnd;

    if (p.leader != 0 || intermediates) {
        // Replies: kitty keyboard flags, device attributes; others are swallowed unread.
        if (p.leader == '?' && !intermediates && final == 'u') {
            replies_.kittyKeyboard = true;
            replies_.kittyFlags = p.get(0, 0, 0);
        } else if (p.leader == '?' && !intermediates && final == 'c') {
            replies_.deviceAttributes = true;
        }
        return Step::skip(length);
    }

    std::optional<KeyEvent> key;
    if (final == '^' || final == '@') {  // rxvt: Ctrl, Ctrl+Shift
        key = tilde_key(p.get(0, 0, 0), final == '^' ? MOD_CTRL : MOD_CTRL | MOD_SHIFT);
    } else if (final == '~') {
        const int n = p.get(0, 0, 0);
        if (n == 200) {
            inPaste_ = true;
            pasteAfterCr_ = false;
            return Step::skip(length);
        }
        if (n == 27) {  // modifyOtherKeys: CSI 27;m;c ~
            const int c = p.get(2, 0, -1);
            if (c >= 0) key = codepoint_key(static_cast<char32_t>(c), p.mods(1));
        } else {
            key = tilde_key(n, p.mods(1));
        }
    } else if (final == 'u') {  // kitty: CSI code[:alternates];mods[:event] u
        const int code = p.get(0, 0, -1);
        const bool release = p.get(1, 1, 1) == 3;
        if (code >= 0 && !release) key = codepoint_key(static_cast<char32_t>(code), p.mods(1));
    } else if (final == 'Z') {
        key = pc_special_key(PcKey::Tab, p.mods(1) | MOD_SHIFT);
    } else if (const auto k = cursor_final(final)) {
        // A first number other than 1 makes CSI r;c R a cursor report, not F3.
        const int first = p.get(0, 0, 1);
        if (first == 1) key = pc_special_key(*k, p.mods(1));
    } else if (const auto k2 = rxvt_arrow(final)) {
        key = pc_special_key(*k2, MOD_SHIFT);
    }
    return Step::of(length, key);
}

KeyDecoder::Step KeyDecoder::parseSs3(std::string_view s) {
    std::size_t i = 2;
    while (i < s.size() && is_param_byte(s[i])) ++i;
    if (i == s.size()) {
        return s.size() > MAX_SEQUENCE ? Step::skip(s.size()) : Step::more();
    }
    const char final = s[i];
    if (!is_final_byte(final)) {
        if (i > 2) return Step::skip(i);
        const auto key = pc_char_key('O', MOD_ALT);
        return Step::of(2, key);
    }
    const std::size_t length = i + 1;
    // Old xterms put the modifier straight after SS3 (SS3 5 P); others write SS3 1;5 P.
    const Params p = parse_params(s.substr(2, i - 2));
    const int mods = p.count > 0 ? p.mods(p.count - 1) : 0;

    std::optional<KeyEvent> key;
    if (const auto k = cursor_final(final)) {
        key = pc_special_key(*k, mods);
    } else if (const auto k2 = rxvt_arrow(final)) {
        key = pc_special_key(*k2, MOD_CTRL);
    } else if (final >= 'p' && final <= 'y') {  // application keypad digits
        key = pc_keypad_digit(static_cast<char>('0' + final - 'p'), mods);
    } else {
        switch (final) {
            case 'n':
                key = pc_keypad_digit('.', mods);
                break;
            case 'M':
                key = pc_special_key(PcKey::KeypadEnter, mods);
                break;
            case 'j':
                key = pc_special_key(PcKey::KeypadStar, mods);
                break;
            case 'k':
                key = pc_special_key(PcKey::KeypadPlus, mods);
                break;
            case 'm':
                key = pc_special_key(PcKey::KeypadMinus, mods);
                break;
            case 'o':
                key = pc_special_key(PcKey::KeypadSlash, mods);
                break;
            case 'X':
                key = pc_char_key('=', mods);
                break;
            case 'l':
                key = pc_char_key(',', mods);
                break;
            default:
                break;
        }
    }
    return Step::of(length, key);
}

// A DCS or OSC string up to its terminator (ST, or BEL for OSC). XTVERSION's text is kept.
KeyDecoder::Step KeyDecoder::parseString(std::string_view s, bool isDcs) {
    for (std::size_t i = 2; i < s.size(); ++i) {
        const char c = s[i];
        std::size_t end = 0;
        if (c == 0x07 && !isDcs) {
            end = i + 1;
        } else if (c == ESC) {
            if (i + 1 == s.size()) break;
            if (s[i + 1] != '\\') return Step::skip(i);  // broken off by a new sequence
            end = i + 2;
        } else {
            continue;
        }
        const std::string_view body = s.substr(2, i - 2);
        if (isDcs && body.size() >= 2 && body.substr(0, 2) == ">|") {
            replies_.version = std::string(body.substr(2));
        }
        return Step::skip(end);
    }
    return s.size() > MAX_STRING ? Step::skip(s.size()) : Step::more();
}

KeyDecoder::Step KeyDecoder::parseText(std::string_view s) {
    const auto b = static_cast<std::uint8_t>(s[0]);
    std::size_t length = 0;
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return Step::skip(1);  // not a lead byte
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == s.size()) return Step::more();
        const auto cont = static_cast<std::uint8_t>(s[i]);
        if ((cont & 0xC0) != 0x80) return Step::skip(1);
        c = (c << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not characters.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return Step::skip(1);
    const auto key = typed_unicode(c);
    return Step::of(length, key);
}

KeyDecoder::Step KeyDecoder::parsePaste(std::string_view s, bool timedOut) {
    const auto b = static_cast<std::uint8_t>(s[0]);
    const bool afterCr = pasteAfterCr_;
    pasteAfterCr_ = b == 0x0D;
    if (b == ESC) {
        if (s.substr(0, PASTE_END.size()) == PASTE_END) {
            inPaste_ = false;
            pasteDropped_ += droppedInPaste_;
            droppedInPaste_ = 0;
            return Step::skip(PASTE_END.size());
        }
        if (s.size() < PASTE_END.size() && PASTE_END.substr(0, s.size()) == s) {
            if (!timedOut) return Step::more();
            // Nothing followed: this was the Esc key, and the paste's end got lost.
            inPaste_ = false;
            if (s.size() == 1) return Step::of(1, pc_special_key(PcKey::Esc, 0));
            return Step::skip(s.size());
        }
        return Step::skip(1);  // pasted escape sequences are not commands
    }
    // Pasted lines end in CR, LF or CR LF; each ending is one Enter.
    if (b == 0x0D || (b == 0x0A && !afterCr)) {
        return Step::of(1, pc_special_key(PcKey::Enter, 0));
    }
    if (b == 0x09) return Step::of(1, pc_special_key(PcKey::Tab, 0));
    if (b < 0x20 || b == 0x7F) return Step::skip(1);
    if (b < 0x80) {
        const auto key = pc_char_key(static_cast<char>(b), 0);
        return Step::of(1, key);
    }
    const Step step = parseText(s);
    if (step.status == Status::Skip && step.length > 0) ++droppedInPaste_;
    return step;
}

}  // namespace qn
