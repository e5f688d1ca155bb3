#pragma once
// The scheduling priority of the calling thread: background workers leave the
// processor to the user-interface thread first on a busy machine.
namespace ThreadPriority {

// Lowers the calling thread's priority by steps below the program's own (its
// niceness raised by that much). A thread that may not change it keeps the
// priority it has: the work is the same, only its share of the processor.
void LowerCurrent(int steps);

}
