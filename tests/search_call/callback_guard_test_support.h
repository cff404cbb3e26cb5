// What the guard's tests need from the architecture: a frame that stands for a host function with cleanups, and (on
// x64) a look at the non-volatile registers around a guarded call. Each architecture brings its own definitions
// (callback_guard_test_support_x86.cpp, callback_guard_test_support_x64.S); the tests are shared where the guards'
// promises are.
#pragma once

#include <windows.h>

#include <cstdint>

#include "zelvanlib.h"

struct HostFrameLog {
  DWORD continueCode = 0;           // raised below the frame, resolved by it with ExceptionContinueExecution
  bool faultOnFirstUnwind = false;  // as a destructor that crashes
  int dispatches = 0;               // times its handler was asked to handle an exception
  int unwinds = 0;                  // times it was asked to clean up: what an MSVC frame's destructors run on
};

using GuardFunction = bool (*)(TFindCallback callback, void* userData, void** items, int32_t itemCount, int32_t total);

extern "C" {

// Calls body(arg) inside a frame with an exception handler of its own, which passes each call on to HostFrameSaw
// (defined by the tests) with this log.
void CallInsideHostFrame(void (*body)(void*), void* arg, HostFrameLog* log);
EXCEPTION_DISPOSITION HostFrameSaw(HostFrameLog* log, const EXCEPTION_RECORD* record);

#ifdef _WIN64
// Loads a distinct value into every non-volatile register, calls guard(callback, userData, nullptr, 0, 0), stores
// its result in *result, and returns a mask of the registers that no longer hold their value (bit i stands for
// kNonvolatileRegisters[i]).
uint32_t CallWithKnownNonvolatiles(GuardFunction guard, TFindCallback callback, void* userData, bool* result);

// A callback that saves every non-volatile register as a conforming function does, overwrites them all, and calls
// userData as a void (*)().
void ClobberNonvolatilesAndCall(void* userData, void** items, int itemCount, int total, int reserved);

extern const char* const kNonvolatileRegisters[];
extern const int kNonvolatileRegisterCount;
#else
// The head of the thread's chain of exception registration records (fs:0), which every guarded call must leave as
// it found it.
const void* HandlerChainHead();
#endif

}  // extern "C"
