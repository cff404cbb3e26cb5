#include <windows.h>

#include "ZelvanSDK.h"
#include "unitRPCDefine.h"

namespace zelvan {

bool IsZelvanRunning() {
  // The search endpoint alone does not count: the marker is what the running
  // application guarantees. The window manager compares titles without case.
  return IsWindow(FindWindowA(nullptr, RUNNING_MARKER_TITLE)) != FALSE;
}

}  // namespace zelvan
