// What this process holds of the system's: handles, windows, threads. Leak
// tests read them before and after.
#pragma once

#include <cstddef>

namespace zelvan::test {

// Counted in the system's handle table: Wine's GetProcessHandleCount
// reports 0 whatever the process holds. 0 when the table cannot be read.
size_t OwnHandles();
// Top-level windows, hidden ones included.
size_t OwnWindows();
// Threads, this one included.
size_t OwnThreads();

}  // namespace zelvan::test
