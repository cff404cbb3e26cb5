#include "service/launch.h"

#include "contract/search_application.h"
#include "platform/wide_text.h"
#include "service/application_path.h"
#include "service/run_process.h"

namespace zelvan {

LaunchResult LaunchZelvan() {
  const std::wstring program = ApplicationPath();
  if (program.empty()) return LaunchResult::kNotFound;
  uint32_t exitCode = 0;
  return RunProcess(program, WidenAscii(kLaunchParameters), exitCode, 0, false) ? LaunchResult::kStarted
                                                                                : LaunchResult::kNotStarted;
}

}  // namespace zelvan
