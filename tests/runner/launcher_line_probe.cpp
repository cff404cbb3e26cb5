// A test program whose own child fails to start, as the launch tests' children
// do: the child prints Wine's launcher line to the output they share, and the
// program fails. It counts its starts in "<its path>.starts", so that a runner
// that starts it a second time, and takes that run's success, shows.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--launcher-line") == 0) {
    std::printf("Application could not be started, or no application associated with the specified file.\n");
    std::printf("ShellExecuteEx failed: File not found.\n");
    return 0;
  }
  char self[MAX_PATH];
  const std::string program(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
  std::ifstream in(program + ".starts");
  const bool startedBefore = in.good();
  in.close();
  std::ofstream(program + ".starts", std::ios::app) << "started\n";
  // Only a second start succeeds.
  if (startedBefore) return 0;

  std::fflush(stdout);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  SetHandleInformation(out, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  const PROCESS_INFORMATION child =
      zelvan::test::StartProcess(program, "\"" + program + "\" --launcher-line", true, startup);
  WaitForSingleObject(child.hProcess, 30000);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  std::fprintf(stderr, "the probe's child did not start; the probe fails\n");
  return 1;
}
