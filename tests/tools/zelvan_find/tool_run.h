// Runs the zelvan-find of this tree, beside the DLL it loads, and collects
// what it printed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace zelvan::test {

struct ToolRun {
  DWORD code = STILL_ACTIVE;  // also when it did not end in time
  std::string out;            // empty when it wrote into a console
  std::string errors;
};

// The tool's standard output goes into `console` when one is given, else into
// a pipe; its standard error always into a pipe. With whileRunning, the tool
// runs in a console of its own, where a Ctrl+C reaches it and none of the
// test's other programs, and whileRunning gets its process id once it has
// started.
ToolRun RunTool(const std::string& arguments, HANDLE console = nullptr,
                const std::function<void(DWORD processId)>& whileRunning = {});

}  // namespace zelvan::test
