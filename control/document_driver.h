// The document driver: the editor's outer loop between start-up and the end of the run. It
// alternates between the file list, where a document is chosen, created or deleted, and the
// command loop, which edits the document open in OPEN_SLOT.
#pragma once

#include <functional>

#include "control/command_loop.h"

namespace qn {

struct EditorContext;

// The command loop as the driver runs it; tests hand in a stand-in.
using CommandLoop =
    std::function<LoopResult(EditorContext&, LoopStartMode startMode, LoopKeptValues&)>;

// DriverMode values.
inline constexpr int DRIVER_RUN_LOOP = 0;
inline constexpr int DRIVER_FILE_LIST = 1;
inline constexpr int DRIVER_RESUME = 3;  // open context.documentName for a resumed start

// Runs until the user leaves the program or a program link is followed; leaves OPEN_SLOT closed.
void run_document_driver(EditorContext& context, int driverMode, bool resumed);
void run_document_driver(EditorContext& context, int driverMode, bool resumed,
                         const CommandLoop& loop);

}  // namespace qn
