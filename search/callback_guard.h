// Runs the host's result callback so that nothing it raises reaches our
// frames: structured exceptions (RaiseException, access violations, MSVC
// C++ throws, whose objects are destroyed) are caught and the stack is unwound
// back to the call; on x64 GCC C++ exceptions too. One implementation per architecture
// (callback_guard_x86.cpp, callback_guard_x64.cpp and .S).
#pragma once

#include <cstdint>

#include "zelvanlib.h"

namespace zelvan {

// True when the callback returned normally, false when an exception was
// raised inside it (its frames have been unwound).
bool CallGuarded(TFindCallback callback, void* userData, void** items, int32_t itemCount, int32_t total);

}  // namespace zelvan
