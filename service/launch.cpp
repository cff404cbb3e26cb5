#include "service/launch.h"

#include "contract/search_application.h"
#include "platform/wide_text.h"
#include "service/application_path.h"
#include "service/run_process.h"

namespace zelvan {

bool LaunchZelvan() {
  const std::wstring program = ApplicationPath();
  if (program.empty()) return false;
  // Only the attempt is reported: the application shows up, or not, later.
  uint32_t exitCode = 0;
  RunProcess(program, WidenAscii(kLaunchParameters), exitCode, 0, false);
  return true;
}

}  // namespace zelvan
