#include "service/run_process.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/handles.h"
#include "platform/module.h"

namespace zelvan {

static_assert(sizeof(SHELLEXECUTEINFOW) == (sizeof(void*) == 8 ? 112 : 60), "the system's layout");

bool RunProcess(const std::wstring& file, const std::wstring& parameters, uint32_t& exitCode, uint32_t waitMs,
                bool hidden) {
  const std::wstring directory = ExtractFileDir(file);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = directory.c_str();
  info.nShow = hidden ? SW_HIDE : SW_SHOWNORMAL;
  exitCode = 0;
  if (!ShellExecuteExW(&info)) return false;
  // The shell may hand back no process (a document opened by a running
  // program); the waits below then fail and count as done.
  const UniqueKernelHandle process(info.hProcess);
  if (waitMs == 0) return true;
  const DWORD waited = WaitForSingleObject(process.get(), waitMs);
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  exitCode = code;
  return waited != WAIT_TIMEOUT;
}

}  // namespace zelvan
