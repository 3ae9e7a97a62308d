// The record view, the record screen and the editing engine over the editor context's buffer,
// cursor and view state, with the current navigation path as the view walks it. They hold only
// references, so a command builds them where it needs them.
#pragma once

#include "control/editor_context.h"
#include "store/record_store.h"
#include "text/command_context.h"
#include "text/current_path_steps.h"
#include "text/current_record.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"
#include "text/editing_engine.h"
#include "text/record_screen.h"
#include "text/record_view.h"
#include "text/view_state.h"

namespace qn {

struct EditorTools {
    explicit EditorTools(EditorContext& context)
        : cursor(context.cursor()),
          view(context.console(), context.buffer(), context.view()),
          screen(view, context.store(), context.record()),
          engine(view),
          path(context.block()) {}

    CursorState& cursor;
    RecordView view;
    RecordScreen screen;
    EditingEngine engine;
    CurrentPathSteps path;

    bool enterRecord(Placement how = Placement::ByLink, int n = 0) {
        return screen.enterRecord(path, cursor, how, n);
    }
};

// Writes the current record back when it changed since it was last saved, and clears the flag
// (save_record_if_dirty: a failed reopen ends the run).
inline void save_if_dirty(EditorContext& context, bool& dirty) {
    save_record_if_dirty(context.store(), context.buffer(), context.record(), dirty);
}

}  // namespace qn
