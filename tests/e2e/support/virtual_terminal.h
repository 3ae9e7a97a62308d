// A terminal screen in memory (libvterm) fed with a program's output, read back cell by cell.
// Rows and columns are 1-based, as on Quillnest's own screen.
#pragma once

#include <string>
#include <string_view>

#include "mode_tracker.h"

struct VTerm;
struct VTermScreen;

namespace qn::e2e {

struct ScreenCell {
    char32_t ch = U' ';
    int fg = -1;  // palette index as the terminal holds it (0-15), -1 the default colour
    int bg = -1;
    bool blink = false;
    bool bold = false;
};

struct CursorState {
    int row = 1;
    int column = 1;
    bool visible = true;
    int shape = 1;  // libvterm's VTERM_PROP_CURSORSHAPE: 1 block, 2 underline, 3 bar
    bool blinking = true;
};

// libvterm's cursor shape values, so that tests need not include vterm.h.
inline constexpr int SHAPE_BLOCK = 1;
inline constexpr int SHAPE_UNDERLINE = 2;

class VirtualTerminal {
  public:
    // kittyKeyboard: answer the kitty keyboard query (CSI ? u) as a kitty-speaking terminal does.
    VirtualTerminal(int rows, int columns, bool kittyKeyboard = false);
    ~VirtualTerminal();
    VirtualTerminal(const VirtualTerminal&) = delete;
    VirtualTerminal& operator=(const VirtualTerminal&) = delete;

    // Feeds program output. What the terminal answers (device attributes...) is appended to
    // `replies`.
    void write(std::string_view bytes, std::string& replies);
    void resize(int rows, int columns);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    ScreenCell cell(int row, int column) const;
    std::string rowText(int row) const;  // UTF-8, trailing blanks kept
    std::string text() const;            // all rows, each ended by '\n'
    CursorState cursor() const;
    bool altScreen() const { return props_.altScreen; }
    const TerminalModes& modes() const { return tracker_.modes(); }

    // The terminal properties libvterm reports through its callback.
    struct Props {
        bool altScreen = false;
        bool cursorVisible = true;
        bool cursorBlink = true;
        int cursorShape = SHAPE_BLOCK;
    };

  private:
    static void onOutput(const char* bytes, std::size_t length, void* self);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    ModeTracker tracker_;
    Props props_;
    int rows_;
    int columns_;
    bool kittyKeyboard_;
    std::string* replies_ = nullptr;
};

}  // namespace qn::e2e
