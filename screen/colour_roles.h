// The colours the screens give their recurring parts, each as its value with colours and its
// value without (the monochrome adapter and black and white), as Console::pick and
// Console::pickBackground take them. A part that shows on several screens takes its colours
// from here, so the screens cannot drift apart.
#pragma once

namespace qn {

struct ColourRole {
    int colour;
    int monochrome;
};

namespace role {
// The cursor-cell marker commands show before they work, the SAVING! and FILE: marks, and a
// found word: red on light grey.
inline constexpr ColourRole MARKER_BACKGROUND{7, 7};
inline constexpr ColourRole MARKER_TEXT{4, 0};
// The message line on row 2 (messages, questions, prompts, a command's progress): bright white
// on magenta; the key names in it ([Enter], [Y]es) in yellow.
inline constexpr ColourRole MESSAGE_BACKGROUND{5, 0};
inline constexpr ColourRole MESSAGE_TEXT{15, 7};
inline constexpr ColourRole KEY_NAME_TEXT{14, 0};
// What the user types into an input box on the message line.
inline constexpr ColourRole INPUT_TEXT{15, 15};
// Record text and the other writing in the text window.
inline constexpr ColourRole RECORD_TEXT{15, 15};
// Text marked as a block or highlighted in the window, on green.
inline constexpr ColourRole SELECTION_BACKGROUND{2, 7};
// Labels and fields on the grey status bars.
inline constexpr ColourRole STATUS_TEXT{0, 0};
// Titles of the full screens (file list, info pages).
inline constexpr ColourRole TITLE_TEXT{14, 15};
}  // namespace role

}  // namespace qn
