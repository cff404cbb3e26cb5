// Launch, running probe and requirement check as hosts call them. Nothing
// raised inside may reach the host; the only thing that can be raised is
// exhausted memory, which reads as "not launched", "not running" and "not
// installed".
#include "zelvanlib.h"

#include "service/launch.h"
#include "service/requirement.h"
#include "service/running_probe.h"

extern "C" ZelvanBool ZELVAN_API LaunchZelvan(void) {
  try {
    return zelvan::LaunchZelvan() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

extern "C" ZelvanBool ZELVAN_API IsZelvanRunning(void) {
  try {
    return zelvan::IsZelvanRunning() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

extern "C" int ZELVAN_API CheckRequirement(void) {
  try {
    return zelvan::CheckRequirement();
  } catch (...) {
    return REQ_NOT_INSTALLED;
  }
}
