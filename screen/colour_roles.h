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
// The blue behind the file list and the info pages.
inline constexpr ColourRole FULL_SCREEN_BACKGROUND{1, 0};

// The editor screen: the blue text window inside its cyan frame (the frame also fills the
// glimpse rows while the path has no record above the current one).
inline constexpr ColourRole TEXT_WINDOW_BACKGROUND{1, 0};
inline constexpr ColourRole FRAME_BACKGROUND{3, 0};

// The message line's key names stand on red; a banner's end blocks blink (8 or more).
inline constexpr ColourRole KEY_NAME_BACKGROUND{4, 7};
inline constexpr ColourRole BANNER_BLOCK_BACKGROUND{10, 15};
// An error shown in capitals on the message line: bright white on red.
inline constexpr ColourRole ERROR_BACKGROUND{4, 0};
inline constexpr ColourRole ERROR_TEXT{15, 15};

// The two grey status bars.
namespace status {
inline constexpr ColourRole PROGRAM_NAME_TEXT{1, 0};  // QUILLNEST
inline constexpr ColourRole DOCUMENT_NAME_TEXT{15, 15};
inline constexpr ColourRole DOCUMENT_NAME_BACKGROUND{7, 0};
inline constexpr ColourRole READ_ONLY_BACKGROUND{4, 0};
inline constexpr ColourRole BAR_FILL_TEXT{15, 0};  // the blanks row 2 is cleared with
inline constexpr ColourRole PATH_B_TEXT{10, 0};
// WARNING: SIZE LIMIT and NEAR SIZE LIMIT.
inline constexpr ColourRole SIZE_TEXT{15, 15};
inline constexpr ColourRole SIZE_LIMIT_BACKGROUND{4, 8};
inline constexpr ColourRole NEAR_SIZE_LIMIT_BACKGROUND{5, 0};
}  // namespace status

// The gauge of the record's size down the right edge.
namespace gauge {
inline constexpr ColourRole TEXT{15, 0};
inline constexpr ColourRole FILLED_BACKGROUND{5, 7};
inline constexpr ColourRole EMPTY_BACKGROUND{3, 7};
}  // namespace gauge

// The half-screen glimpse of the two records above the current one.
namespace glimpse {
inline constexpr ColourRole GRANDPARENT_BACKGROUND{2, 0};
inline constexpr ColourRole GRANDPARENT_TEXT{15, 15};
inline constexpr ColourRole PARENT_BACKGROUND{4, 7};
inline constexpr ColourRole PARENT_TEXT{15, 0};
}  // namespace glimpse

// PROGRAM BOX: the program link's glyph it works on.
namespace program_box {
inline constexpr ColourRole GLYPH_BACKGROUND{5, 7};
inline constexpr ColourRole GLYPH_TEXT{4, 0};
}  // namespace program_box

// SPELL CORRECT's suggestion box; the highlighted suggestion swaps the two.
namespace spell {
inline constexpr ColourRole BOX_TEXT{15, 0};
inline constexpr ColourRole BOX_BACKGROUND{3, 7};
}  // namespace spell

// The print characters' chooser on the grey top rows.
namespace print_chooser {
inline constexpr ColourRole GLYPH_TEXT{1, 0};
inline constexpr ColourRole CHARACTER_TEXT{4, 0};
}  // namespace print_chooser

// The help viewer: its title rows and its page.
namespace help {
inline constexpr ColourRole TITLE_TEXT{0, 0};
inline constexpr ColourRole TITLE_BACKGROUND{2, 7};
inline constexpr ColourRole PAGE_TEXT{0, 7};
inline constexpr ColourRole PAGE_BACKGROUND{3, 0};
}  // namespace help

// The file list, on FULL_SCREEN_BACKGROUND.
namespace file_list {
inline constexpr ColourRole TEXT{15, 7};          // names, the path, the help line
inline constexpr ColourRole NOTICE_TEXT{15, 15};  // no files, a directory not read
inline constexpr ColourRole HIGHLIGHT_TEXT{0, 0};
inline constexpr ColourRole HIGHLIGHT_BACKGROUND{7, 7};
// The band of the lower rows (its title line, the page, the highlighted name whole).
inline constexpr ColourRole BAND_TEXT{0, 0};
inline constexpr ColourRole BAND_BACKGROUND{3, 7};
}  // namespace file_list

// The menu: its heading row and the shadows on black, its boxes (pull-downs, the prompt row,
// the help box) on grey; a quick letter stands out in both.
namespace menu {
inline constexpr ColourRole DARK_BACKGROUND{0, 0};
inline constexpr ColourRole HEADING_TEXT{7, 7};
inline constexpr ColourRole SHADOW_TEXT{7, 7};
inline constexpr ColourRole HIGHLIGHT_TEXT{14, 7};
inline constexpr ColourRole QUICK_ON_DARK_TEXT{15, 0};
inline constexpr ColourRole QUICK_ON_DARK_BACKGROUND{0, 7};
inline constexpr ColourRole BOX_BACKGROUND{7, 7};
inline constexpr ColourRole BOX_TEXT{0, 0};
inline constexpr ColourRole FRAME_TEXT{3, 0};
inline constexpr ColourRole ITEM_QUICK_TEXT{4, 7};
inline constexpr ColourRole ITEM_QUICK_BACKGROUND{7, 0};
}  // namespace menu

// The info pages and the welcome page, on FULL_SCREEN_BACKGROUND.
namespace info {
inline constexpr ColourRole TEXT{7, 7};
inline constexpr ColourRole PRESS_ENTER_TEXT{15, 15};
inline constexpr ColourRole FOOTER_TEXT{0, 0};
inline constexpr ColourRole FOOTER_BACKGROUND{7, 7};
}  // namespace info
}  // namespace role

}  // namespace qn
