#pragma once

namespace orth {
// The one process-wide engine lock; re-entrant for the thread that holds it.
void lockEnter();
void lockLeave();
// Called when the library is attached to a process (Windows DLL start-up).
void lockAttach();
}  // namespace orth
