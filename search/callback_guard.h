// Runs the host's result callback so that nothing it raises reaches our
// frames: structured exceptions (RaiseException, access violations, MSVC
// C++ throws, whose objects are destroyed) are caught and the stack is unwound
// back to the call; on x64 GCC C++ exceptions too. One implementation per architecture
// (callback_guard_x86.cpp, callback_guard_x64.cpp and .S).
#pragma once

#include <cstdint>

#include "zelvanlib.h"

namespace zelvan {

// The architecture's guard around a callback that is not null: true when it
// returned normally, false when an exception was raised inside it (its frames
// have been unwound).
bool RunGuarded(TFindCallback callback, void* userData, void** items, int32_t itemCount, int32_t total);

// The same for any callback. A null one is never called and counts as one
// that failed, as a call of address 0 would have.
inline bool CallGuarded(TFindCallback callback, void* userData, void** items, int32_t itemCount, int32_t total) {
  return callback != nullptr && RunGuarded(callback, userData, items, itemCount, total);
}

}  // namespace zelvan
