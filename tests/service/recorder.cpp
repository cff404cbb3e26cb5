// Stands in for the search application where a test needs to see how it was
// started: writes its command line, working folder, show state and process id
// to "<its own path>.record", then exits with 42. Given "-linger" it first
// waits (at most a minute) for the test to signal kRecorderRelease.
#include <windows.h>

#include <string>

#include "tests/service/launch_record.h"

int main() {
  char module[MAX_PATH];
  const std::string self(module, GetModuleFileNameA(nullptr, module, MAX_PATH));
  char directory[MAX_PATH];
  const std::string workDir(directory, GetCurrentDirectoryA(MAX_PATH, directory));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
  const std::string commandLine = GetCommandLineA();

  const std::string text =
      commandLine + "\n" + workDir + "\n" + std::to_string(show) + "\n" + std::to_string(GetCurrentProcessId()) + "\n";
  // Written aside and renamed, so that a polling test never reads half of it.
  const std::string partial = self + ".partial";
  const HANDLE file =
      CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExA(partial.c_str(), zelvan::test::RecordPath(self).c_str(), MOVEFILE_REPLACE_EXISTING);

  if (commandLine.find(" -linger") != std::string::npos) {
    if (const HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, zelvan::test::kRecorderRelease)) {
      WaitForSingleObject(release, 60000);
      CloseHandle(release);
    }
  }
  return zelvan::test::kRecorderExitCode;
}
