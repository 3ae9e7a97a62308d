// The record view's work with the store: entering the record at the end of the navigation path,
// the half-screen glimpse of the two records above it, and repainting the editor screen after a
// full-screen view. The navigation path itself belongs to the command loop; these operations see
// it through PathSteps.
#pragma once

#include <cstdint>
#include <string_view>

#include "state/navigation_path.h"
#include "store/record_store.h"
#include "store/store_types.h"
#include "text/cursor_state.h"
#include "text/record_view.h"

namespace qn {

// The command loop's current navigation path, as enterRecord needs it.
class PathSteps {
  public:
    virtual ~PathSteps() = default;
    virtual int level() const = 0;  // the current level, 0 to 60
    virtual PathStep step(int level) const = 0;
    // One level up after a record could not be read; at level 0 the entry becomes the root (1, 0).
    virtual void dropLastStep() = 0;
};

enum class Placement {
    ByLink,        // on the link the path step names (0: at the start of the body)
    ByLine,        // at the start of line n, that line at the top of the window
    ByBodyOffset,  // n - 1 bytes after the start of the body, its line at the top
};

inline constexpr std::string_view XREF_GONE_MESSAGE =
    "X-ref's record no longer exists should delete x-ref.   Press [Enter]";
inline constexpr std::string_view CHILD_GONE_MESSAGE =
    "Could not find record should delete smile-face!     Press [Enter]";

// Rows 3-8 in half screen: the grandparent (two steps up the path) in rows 3-5 and the parent in
// rows 6-8, each with its first body line and the body line that holds the link the path followed
// down from it. `pathLevel` is the current level; steps above it are not read. The records are
// read into a buffer of the glimpse's own, so the current record is not disturbed.
void drawPathGlimpse(Console& console, RecordStore& store, int pathLevel, PathStep grandparent,
                     PathStep parent);

class RecordScreen {
  public:
    // `record` is the record buffer whose text area is the view's EditBuffer's left array.
    RecordScreen(RecordView& view, RecordStore& store, RecordBuffer& record);

    // Reads, loads and shows the record at the end of the path and places the cursor; a pending
    // return position wins over `how`. A record that cannot be read is told of and its step
    // dropped until one can be read. False only when not even the root can be read; the editor
    // then shows an empty body. Sets the view state's level and path length.
    bool enterRecord(PathSteps& path, CursorState& cursor, Placement how = Placement::ByLink,
                     int n = 0);

    // After a full-screen view: the window is repainted with the cursor's line at cursorRow (or
    // higher up when fewer lines lie above it), the glimpse too in half screen. With resetVideo
    // the console is first set back for the editor (the edit window, the cursor shape); without
    // it the whole frame and both status lines are repainted first.
    void restoreEditorScreen(const PathSteps& path, CursorState& cursor, int cursorRow,
                             bool resetVideo);

    // F4: full screen to half screen and back; repaints the window and the glimpse.
    void toggleScreenMode(const PathSteps& path, CursorState& cursor);

    void drawPathGlimpse(const PathSteps& path);

    // Writes the current record back (the result of save_record).
    int storeRecord();

  private:
    void placeByLink(CursorState& cursor, int ordinal);
    bool placeByLine(CursorState& cursor, int line);
    bool placeByBodyOffset(CursorState& cursor, int offset);
    void placeAtReturnPosition(CursorState& cursor);
    void toBodyStart(CursorState& cursor);

    RecordView& view_;
    RecordStore& store_;
    RecordBuffer& record_;
};

}  // namespace qn
