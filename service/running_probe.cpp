#include "service/running_probe.h"

#include <windows.h>

#include "contract/search_application.h"

namespace zelvan {

bool IsZelvanRunning() {
  // The search endpoint alone does not count: the marker is what the running
  // application guarantees. The window manager compares titles without case.
  return IsWindow(FindWindowA(nullptr, kRunningMarkerTitle)) != FALSE;
}

}  // namespace zelvan
