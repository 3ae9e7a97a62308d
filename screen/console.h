// The console: display mode and colour pick, the text window, direct cell painting, cursor and
// keyboard, all on an 80x25 CellGrid shown through a ConsoleBackend. It holds no document state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/cell_grid.h"
#include "screen/colour_roles.h"
#include "screen/console_backend.h"
#include "screen/key_event.h"

namespace qn {

// Display modes.
inline constexpr int MODE_COLOUR = 0;
inline constexpr int MODE_MONOCHROME = 1;  // monochrome adapter
inline constexpr int MODE_BLACK_WHITE = 2;

// Text window geometry: window row r is screen row r + windowOffset.
inline constexpr int FULL_WINDOW_OFFSET = 2;
inline constexpr int FULL_WINDOW_ROWS = 23;
inline constexpr int HALF_WINDOW_OFFSET = 8;
inline constexpr int HALF_WINDOW_ROWS = 17;

enum class RowBase { Screen, Window };

// foreground + 16 * background; a background above 15 counts as 0, and 8-15 set the blink bit.
std::uint8_t cellAttribute(int foreground, int background);

class Console {
  public:
    explicit Console(ConsoleBackend& backend);

    // Display mode and colour pick.
    int displayMode() const { return mode_; }
    void setDisplayMode(int mode) { mode_ = mode; }
    int pick(int colourValue, int monochromeValue) const;
    int pickBackground(int colourValue, int monochromeValue) const;
    int pick(ColourRole role) const { return pick(role.colour, role.monochrome); }
    int pickBackground(ColourRole role) const {
        return pickBackground(role.colour, role.monochrome);
    }
    // The background of the text window and record text: blue, or black without colours.
    int textWindowBackground() const;

    // Text window geometry (WINDOW_OFFSET / WINDOW_ROWS).
    int windowOffset() const { return windowOffset_; }
    int windowRows() const { return windowRows_; }
    void setWindowGeometry(int offset, int rows);

    // Window operations.
    void setWindow(int top, int left, int bottom, int right);
    void editWindow();
    void clearWindowRows(int first, int last);
    void clearWindow();  // the current window, in the current colours
    void clearScreen();
    void setTextColour(int colour);
    void setBackground(int colour);
    // The cursor follows the text position, as it does with a console library.
    void setPosition(int windowRow, int column);
    void writeText(std::string_view s);

    // Cell painting; colours are already picked values.
    void paint(std::string_view s, int row, int column, int background, int foreground,
               RowBase rowBase);
    void paintToEnd(std::string_view s, int row, int column, int background, int foreground,
                    RowBase rowBase = RowBase::Window);
    void fillRow(int windowRow, int column, int background, int foreground);
    void scrollUp();
    void scrollDown(int windowRow);
    void drawBorder(bool halfScreen, bool acrossRow8 = true);
    // Repaint only the attributes of a rectangle (shadows, highlights).
    void paintAttr(int row, int column, int width, std::uint8_t attr);

    // Cursor.
    void setCursorShape(int mode);
    void showCursor(bool on);
    void placeCursor(int row, int column);  // screen position of the cursor

    // Keyboard.
    // readKey after a readChar that gave only the 0 of an extended key returns that key.
    KeyEvent readKey();
    bool keyWaiting();
    int takeDroppedPaste() { return backend_.takeDroppedPaste(); }
    std::uint8_t readChar();
    void discardTypeAhead();

    // Send the current frame to the backend now (banners before long work).
    void flush();

    CellGrid& grid() { return grid_; }
    const CellGrid& grid() const { return grid_; }
    const CursorView& cursor() const { return cursor_; }

  private:
    void setTextPosition(int row, int column);  // relative to the current window

    ConsoleBackend& backend_;
    CellGrid grid_;
    CursorView cursor_;
    int mode_ = MODE_COLOUR;
    int windowOffset_ = FULL_WINDOW_OFFSET;
    int windowRows_ = FULL_WINDOW_ROWS;
    int winTop_ = 1, winLeft_ = 1, winBottom_ = SCREEN_ROWS, winRight_ = SCREEN_COLUMNS;
    int textColour_ = 7, background_ = 0;
    int posRow_ = 1, posColumn_ = 1;  // text position inside the window, 1-based
    // An extended key whose 0 readChar has given and whose scan code it gives next.
    std::optional<KeyEvent> pendingKey_;
};

}  // namespace qn
