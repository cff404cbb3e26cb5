// LaunchZelvan and IsZelvanRunning as hosts call them. zelvanlib.h declares
// their result as the one-byte ZelvanBool, with which the compiler defines
// only the low byte of the return register; hosts that read a 32-bit BOOL
// (the default marshalling of several languages) would see whatever lies
// above it. So this file does not see those prototypes and returns 0 or 1 in
// the whole register, which leaves the low byte as the header promises.
// Nothing raised may reach the host; the only thing that can be raised is
// exhausted memory, which reads as "not launched" and "not running". An
// executable found counts as launched, whether or not the shell started it.
#include <cstdint>

#include "service/launch.h"
#include "service/running_probe.h"

extern "C" uint32_t __stdcall LaunchZelvan(void) {
  try {
    return zelvan::LaunchZelvan() != zelvan::LaunchResult::kNotFound ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

extern "C" uint32_t __stdcall IsZelvanRunning(void) {
  try {
    return zelvan::IsZelvanRunning() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
