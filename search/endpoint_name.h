// The name of a search's own endpoint, by which the application addresses
// its reply.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "contract/search_application.h"

namespace zelvan {

// The prefix, the process id and the window handle, in decimal with nothing
// between them: the window handle keeps a process's calls apart.
inline std::string EndpointName(HWND window) {
  std::string name = kClientNamePrefix;
  name += std::to_string(GetCurrentProcessId());
  name += std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
  return name;
}

}  // namespace zelvan
