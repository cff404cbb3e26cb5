// The requirement check as hosts call it. Nothing raised inside may reach the
// host; the only thing that can be raised is exhausted memory, which reads as
// "not installed". LaunchZelvan and IsZelvanRunning are in boolean_exports.cpp.
#include "zelvanlib.h"

#include "service/requirement.h"

extern "C" int ZELVAN_API CheckRequirement(void) {
  try {
    return zelvan::CheckRequirement();
  } catch (...) {
    return REQ_NOT_INSTALLED;
  }
}
