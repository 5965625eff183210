#pragma once

namespace orth {
// The one process-wide engine lock; re-entrant for the thread that holds it.
//
// Calls that only read the guarded tables under it (validating handles, copying options and the
// lexicon list) may take it shared: many threads hold it shared at once, each marking a slot of
// its own, so the frequent check calls of separate sessions never write a common cache line.
// Every other call takes it exclusive, which waits for the shared holders to leave and keeps new
// ones out. A thread that already holds it re-enters without waiting: exclusively held, in
// either way; shared, only shared (asking for exclusive use there is a fault, which a debug
// build stops at).
enum class LockMode { Exclusive, Shared };
void lockEnter(LockMode mode = LockMode::Exclusive);
void lockLeave();
// Called when the library is attached to a process (Windows DLL start-up).
void lockAttach();
}  // namespace orth
