// Helper programs that a test starts and owns.
#pragma once

#include <windows.h>

#include <string>

#include "platform/handles.h"

namespace zelvan::test {

// CreateProcessA with the program's full path. Under load Wine now and then
// loses a new process while setting it up and reports ERROR_INTERNAL_ERROR with
// nothing started; such a start is tried again. Throws std::runtime_error
// naming the program and the last error when it cannot be started.
PROCESS_INFORMATION StartProcess(const std::string& program, const std::string& commandLine, bool inheritHandles,
                                 STARTUPINFOA& startup, const char* workDir = nullptr, DWORD creationFlags = 0);

// A started program; ended (TerminateProcess) when the object dies unless it
// has exited by then.
class ChildProcess {
 public:
  // commandLine is passed as it stands; the program's folder is its working
  // folder unless workDir is given.
  ChildProcess(const std::string& program, const std::string& arguments, const std::string& workDir = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit code, or STILL_ACTIVE when it has not ended within timeoutMs.
  DWORD Wait(DWORD timeoutMs);
  void Kill();
  DWORD id() const { return id_; }
  HANDLE handle() const { return process_.get(); }

 private:
  UniqueKernelHandle process_;
  DWORD id_ = 0;
};

// Polls until a top-level window of the class (null: any) and title exists.
HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs);

}  // namespace zelvan::test
