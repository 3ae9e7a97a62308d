// One record on an 80x25 console with a scripted keyboard: the record buffer, the edit buffer on
// its text, the view that paints it and the editing engine between them, as the editor holds
// them. Tests and benchmarks of the text layer build on it.
#pragma once

#include <memory>

#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "store/store_types.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"
#include "text/editing_engine.h"
#include "text/record_view.h"
#include "text/view_state.h"

namespace qn::test {

struct RecordOnScreen {
    ScriptedBackend backend;
    Console console{backend};
    std::unique_ptr<RecordBuffer> record = std::make_unique<RecordBuffer>();
    EditBuffer buffer{record->text};
    ViewState state;
    RecordView view{console, buffer, state};
    EditingEngine engine{view};
    CursorState cursor;
};

}  // namespace qn::test
