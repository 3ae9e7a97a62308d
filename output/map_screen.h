// The map's drawing on the 80x25 grid: the fixed frame, the parent and current boxes, the child
// lines and ordinals, the three child windows and the scrolled child. Columns here count from 0
// as in the map's layout; rows from 1.
#pragma once

#include <string_view>
#include <vector>

#include "screen/console.h"

namespace qn {

inline constexpr int MAP_WINDOWS = 3;
inline constexpr int MAP_WINDOW_WIDTH = 26;
inline constexpr int MAP_WINDOW_ROWS = 8;
inline constexpr int MAP_WINDOW_TOP = 17;
inline constexpr int MAP_SCROLL_STEP = 7;

struct MapColours {
    explicit MapColours(const Console& console);
    bool bw;
    int screen, text;                  // the cyan ground and white on it
    int parentBox, parentText, frame;  // frame: white, on whatever ground it stands
    int currentBox;
    int window[MAP_WINDOWS];                   // green, magenta, red
    int highlight[MAP_WINDOWS];                // the shown child's glyph: light green, magenta, red
    int highlightText, scrollText;             // white (black on light grey without colours)
    int selectedBackground(int window) const;  // the scroll mode's ground and the CHILD word
};

class MapScreen {
  public:
    explicit MapScreen(Console& console) : console_(console), colours_(console) {}

    const MapColours& colours() const { return colours_; }

    // Blank cyan (black without colours) in light grey, the ground the editor screen is drawn
    // on.
    void clear();
    // Cyan everywhere, the help rows, both boxes' frames and the lines round the windows.
    void drawFrame();
    // Rows 14 to 25: the connectors, the CHILD line and the empty windows.
    void drawLowerFrame();
    void parentLines(std::string_view first, std::string_view atLink);
    void currentFirstLine(std::string_view line);
    // Row 10 + k: a body line with the shown child's glyph at `glyphAt` in its window's colour.
    void childLine(int k, std::string_view line, std::size_t glyphAt);
    void clearChildLines();
    // The ordinals on row 16 (0 for a window without a child).
    void ordinals(const int (&shown)[MAP_WINDOWS]);
    // A child window filled from the start of the child's body.
    void childWindow(int window, std::string_view body);
    void highlightChildWord(int window);
    // The scroll mode: up to 8 lines from `lines[top]` across the full width.
    void scrolledChild(int window, const std::vector<std::string_view>& lines, std::size_t top);
    // The box of R over the child windows: a title and its lines.
    void listBox(std::string_view title, const std::vector<std::string>& lines);
    void placeCursor(int window);

  private:
    void put(std::string_view s, int row, int column, int background, int foreground);
    void putChar(std::uint8_t c, int row, int column, int background, int foreground);
    void doubleBox(int top, int bottom, int background, std::string_view title);

    Console& console_;
    MapColours colours_;
};

// The body's lines (without their line ends).
std::vector<std::string_view> body_lines(std::string_view body);
// The body line that holds body[offset].
std::string_view line_around(std::string_view body, std::size_t offset, std::size_t& lineStart);

}  // namespace qn
