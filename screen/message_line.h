// The message line (row 2, or row 1 for kind 8) and the error line: every prompt, notice and
// failure the user is told of outside the text itself.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"

namespace qn {

// Message kinds: how the line is laid out and which keys end its wait.
inline constexpr int MESSAGE_SHOW = 0;              // as it stands, no wait
inline constexpr int MESSAGE_YES_NO = 1;            // 'Y', 'N' or 27
inline constexpr int MESSAGE_ENTER = 2;             // 13 or 27
inline constexpr int MESSAGE_CURRENT_BRANCH = 3;    // 'C', 'B' or 27
inline constexpr int MESSAGE_BANNER = 4;            // blinking end blocks, no wait
inline constexpr int MESSAGE_APPEND_OVERWRITE = 5;  // 'A', 'O' or 27
inline constexpr int MESSAGE_ROW1 = 8;              // on row 1, no wait

inline constexpr int MESSAGE_WIDTH = 78;  // columns 2-79

inline constexpr std::string_view WORKING_BANNER =
    "                      WORKING            Please wait...";

// The line exactly as showMessage paints it: capitals, centred (every kind but 0), 78 wide. A
// text too long for the line is cut before its key names, which stay whole.
std::string messageLineText(std::string_view text, int kind);

// Shows the message; the waiting kinds return the accepted key in capitals (or 13 / 27), the
// others return 0 at once. Kind 4 is flushed to the screen before returning.
int showMessage(Console& console, std::string_view text, int kind);

// A prompt on the message line as it stands, small letters kept (words the user chooses among),
// with its key names highlighted as a message's are; no wait.
void showPrompt(Console& console, std::string_view text);

// The error line: the message in capitals in the alarm colours, then any key.
void showError(Console& console, std::string_view text);

// A kind 4 banner drawn before long work starts; flushed because nothing waits after it.
void showBanner(Console& console, std::string_view text);
inline void showWorking(Console& console) {
    showBanner(console, WORKING_BANNER);
}

}  // namespace qn
