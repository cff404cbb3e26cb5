#include "service/launch.h"

#include "contract/search_application.h"
#include "service/application_path.h"
#include "service/run_process.h"

namespace zelvan {

bool LaunchZelvan() {
  const std::string program = ApplicationPath();
  if (program.empty()) return false;
  // Only the attempt is reported: the application shows up, or not, later.
  uint32_t exitCode = 0;
  RunProcess(program, kLaunchParameters, exitCode, 0, false);
  return true;
}

}  // namespace zelvan
