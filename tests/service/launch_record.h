// What the recording program (service_recorder.exe) saw of its own start.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace zelvan::test {

constexpr DWORD kRecorderExitCode = 42;
// Manual-reset event that lets a lingering recorder end.
constexpr char kRecorderRelease[] = "zelvan_test_recorder_release";

struct LaunchRecord {
  std::string arguments;  // the command line after the program's name, leading blanks dropped
  std::string program;    // the program's name as the command line gives it, unquoted
  std::string workDir;    // with a trailing backslash
  int show = -1;          // the start-up show state, -1 when none was given
  DWORD processId = 0;
};

inline std::string RecordPath(const std::string& program) { return program + ".record"; }

// Polls for the record of the copy at program; nothing after timeoutMs.
std::optional<LaunchRecord> WaitForRecord(const std::string& program, DWORD timeoutMs);

// Waits (generously) until the recorded process has ended, so that its folder
// can be removed.
void WaitForExit(const LaunchRecord& record);

}  // namespace zelvan::test
