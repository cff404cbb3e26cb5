#include "ZelvanSDK.h"
#include "fileExists.h"
#include "module.h"
#include "unitRPCDefine.h"

namespace zelvan {

bool LaunchZelvan() {
  // A copy beside the library (a portable set-up) is preferred to the installed one.
  std::string candidate = ExtractFileDir(ThisModuleFileName()) + APPLICATION_FILE_NAME;
  if (!IsExistingFile(candidate)) {
    candidate = GetInstallPath();
    if (!IsExistingFile(candidate)) return false;
  }
  // Only the attempt is reported: the application shows up, or not, later.
  uint32_t exitCode = 0;
  RunProcess(candidate, LAUNCH_PARAMETERS, exitCode, 0, false);
  return true;
}

}  // namespace zelvan
