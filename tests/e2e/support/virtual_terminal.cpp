/*
 * Feeds program output to a libvterm screen and turns its state into plain values with 1-based
 * positions. In write() the bytes pass the mode tracker first and then libvterm, which calls back
 * during that call with property changes, kept in props_, and with answers, appended to the
 * caller's string. Readers draw on three sources: libvterm for cells and cursor position, props_
 * for the cursor's look and the alternate screen, the tracker for modes.
 */
#include "virtual_terminal.h"

#include <vterm.h>

#include <stdexcept>

#include "screen/cp437.h"

namespace qn::e2e {
namespace {

int on_term_prop(VTermProp prop, VTermValue* value, void* user) {
    auto* props = static_cast<VirtualTerminal::Props*>(user);
    switch (prop) {
        case VTERM_PROP_ALTSCREEN:
            props->altScreen = value->boolean;
            break;
        case VTERM_PROP_CURSORVISIBLE:
            props->cursorVisible = value->boolean;
            break;
        case VTERM_PROP_CURSORBLINK:
            props->cursorBlink = value->boolean;
            break;
        case VTERM_PROP_CURSORSHAPE:
            props->cursorShape = value->number;
            break;
        default:
            break;
    }
    return 1;
}

// The default is tested first because libvterm flags it on top of an indexed or RGB form. Direct
// colours get bit 24 set, so RGB black becomes 0x1000000 and cannot pass for palette entry 0.
int colour_index(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return 0x1000000 | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;  // not a palette entry
}

}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int columns, bool kittyKeyboard)
    : rows_(rows), columns_(columns), kittyKeyboard_(kittyKeyboard) {
    vt_ = vterm_new(rows, columns);
    if (vt_ == nullptr) throw std::runtime_error("libvterm could not make a terminal");
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &VirtualTerminal::onOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer, not a copy.
    static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, on_term_prop,
                                                   nullptr, nullptr, nullptr, nullptr};
    vterm_screen_set_callbacks(screen_, &callbacks, &props_);
    // Without this libvterm refuses the switch to the alternate screen, and altScreen would stay
    // false.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
    vterm_free(vt_);
}

void VirtualTerminal::onOutput(const char* bytes, std::size_t length, void* self) {
    auto* vt = static_cast<VirtualTerminal*>(self);
    // The target is set only while write() runs; output made at any other time is dropped.
    if (vt->replies_ != nullptr) vt->replies_->append(bytes, length);
}

void VirtualTerminal::write(std::string_view bytes, std::string& replies) {
    // The kitty answer goes first, before libvterm answers the device attributes query that
    // follows it, as a real terminal would order them.
    const int queries = tracker_.scan(bytes);
    // The scan runs either way, because modes() reads the tracker too.
    if (kittyKeyboard_) {
        for (int i = 0; i < queries; ++i) replies += "\x1b[?0u";
    }
    replies_ = &replies;
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
    replies_ = nullptr;
}

void VirtualTerminal::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
}

ScreenCell VirtualTerminal::cell(int row, int column) const {
    ScreenCell out;
    // Off-screen positions read as a blank in default colours; cell(1, 1) maps to libvterm's {0,
    // 0}.
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return out;
    VTermScreenCell c{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c)) return out;
    out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
    out.fg = colour_index(c.fg, true);
    out.bg = colour_index(c.bg, false);
    out.blink = c.attrs.blink != 0;
    out.bold = c.attrs.bold != 0;
    return out;
}

std::string VirtualTerminal::rowText(int row) const {
    std::string s;
    // Adds one character per cell, not one byte: U+2554 takes three bytes, so a byte offset in the
    // result is no column number.
    for (int c = 1; c <= columns_; ++c) append_utf8(s, cell(row, c).ch);
    return s;
}

std::string VirtualTerminal::text() const {
    std::string s;
    for (int r = 1; r <= rows_; ++r) s += rowText(r) + '\n';
    return s;
}

CursorState VirtualTerminal::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return CursorState{pos.row + 1, pos.col + 1, props_.cursorVisible, props_.cursorShape,
                       props_.cursorBlink};
}

}  // namespace qn::e2e
