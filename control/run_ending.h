// What becomes of the open record when the run ends without EXIT: asked to end by a signal, the
// terminal gone, or a save that failed. Typed text is never dropped: the record is saved, and a
// record that cannot be saved goes to a rescue file.
#pragma once

namespace qn {

struct EditorContext;
class StoreFatalError;

// Saves the record when `dirty`, as EXIT would; a save that fails is rescued with nobody to
// answer a message, and its StoreFatalError goes on.
void save_before_ending(EditorContext& context, bool& dirty);

// After `failure` (a save, or another step with the record changed): the record's text goes to
// a rescue file beside the document, else in the current folder, else in the home folder. The
// lines for standard error are left in context.endNote (the text itself when no file took
// it); with `userPresent` the message line says where, and waits for Enter.
void rescue_record(EditorContext& context, const StoreFatalError& failure, bool userPresent);

}  // namespace qn
