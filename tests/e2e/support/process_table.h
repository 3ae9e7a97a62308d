// The processes a test's programs start, read from /proc: who is whose child, and whether one is
// stopped or gone.
#pragma once

#include <sys/types.h>

namespace qn::e2e {

// The first child of `parent` found, 0 when it has none.
pid_t child_process(pid_t parent);
// The state letter of /proc/PID/stat ('T' stopped, 'Z' ended but not reaped), 0 when the
// process is gone.
char process_state(pid_t pid);

}  // namespace qn::e2e
