// The cursor shared by every editing operation. The command loop owns it and hands it to each
// operation, which updates it.
#pragma once

namespace qn {

inline constexpr int INSERT_MODE = 1;
inline constexpr int OVERWRITE_MODE = -1;

struct CursorState {
    int column = 1;  // position in the line, 1 to LINE_WIDTH (76)
    int row = 1;     // window row of the cursor's line, 1 to the window's row count
    // 0 on a character; n >= 1 when the text position is the line end and the screen cursor
    // stands n - 1 columns to its right.
    int pastEnd = 0;
    int mode = INSERT_MODE;  // INSERT_MODE or OVERWRITE_MODE
    int lineNumber = 1;      // body line of the cursor, from 1
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

}  // namespace qn
