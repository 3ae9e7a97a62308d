// A document whose files refuse writes (a read-only file system, no write permission) is opened
// read-only: the store marks its slot (DocumentSlot::readOnly). It can be read, followed,
// searched, printed and exported; every command that would change it is refused here, in one
// place, with one message, and changes nothing.
#pragma once

#include <string_view>

#include "menu/command_codes.h"
#include "text/view_state.h"  // READ_ONLY_MESSAGE

namespace qn {

struct EditorContext;

// True for the commands that change the open document's text or files (the `writes` of their
// command table row).
bool command_writes(MenuCommandCode code);

// True when the document in OPEN_SLOT is open read-only.
bool document_read_only(EditorContext& context);

// For a command or key that would change the open document: when it is read-only, shows
// READ_ONLY_MESSAGE (waiting for Enter) and returns true, and the caller does nothing more.
// Otherwise returns false and shows nothing.
bool refuse_if_read_only(EditorContext& context);

}  // namespace qn
