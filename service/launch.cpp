#include "service/launch.h"
#include "contract/search_application.h"
#include "platform/file_exists.h"
#include "platform/module.h"
#include "service/install_path.h"
#include "service/run_process.h"

namespace zelvan {

bool LaunchZelvan() {
  // A copy beside the library (a portable set-up) is preferred to the installed one.
  std::string candidate = ExtractFileDir(ThisModuleFileName()) + kApplicationFileName;
  if (!IsExistingFile(candidate)) {
    candidate = GetInstallPath();
    if (!IsExistingFile(candidate)) return false;
  }
  // Only the attempt is reported: the application shows up, or not, later.
  uint32_t exitCode = 0;
  RunProcess(candidate, kLaunchParameters, exitCode, 0, false);
  return true;
}

}  // namespace zelvan
