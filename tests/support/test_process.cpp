#include "tests/support/test_process.h"

#include <stdexcept>
#include <vector>

namespace zelvan::test {

PROCESS_INFORMATION StartProcess(const std::string& program, const std::string& commandLine, bool inheritHandles,
                                 STARTUPINFOA& startup, const char* workDir, DWORD creationFlags) {
  constexpr int kAttempts = 3;
  PROCESS_INFORMATION info{};
  for (int attempt = 1;; ++attempt) {
    // CreateProcessA may write into the command line, so each try gets a fresh copy.
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    if (CreateProcessA(program.c_str(), mutableLine.data(), nullptr, nullptr, inheritHandles, creationFlags, nullptr,
                       workDir, &startup, &info)) {
      return info;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == kAttempts) {
      throw std::runtime_error("cannot start " + program + " (error " + std::to_string(error) + ")");
    }
    Sleep(100);
  }
}

ChildProcess::ChildProcess(const std::string& program, const std::string& arguments, const std::string& workDir) {
  std::string commandLine = "\"" + program + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  std::string dir = workDir;
  if (dir.empty()) dir = program.substr(0, program.find_last_of('\\') + 1);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  const PROCESS_INFORMATION info =
      StartProcess(program, commandLine, false, startup, dir.empty() ? nullptr : dir.c_str());
  CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  id_ = info.dwProcessId;
}

ChildProcess::~ChildProcess() { Kill(); }

DWORD ChildProcess::Wait(DWORD timeoutMs) {
  WaitForSingleObject(process_.get(), timeoutMs);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void ChildProcess::Kill() {
  if (process_ && Wait(0) == STILL_ACTIVE) {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
  }
}

HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = FindWindowA(className, title)) return window;
    if (GetTickCount() - start > timeoutMs) return nullptr;
    Sleep(10);
  }
}

}  // namespace zelvan::test
