// Runs the zelvan-find of this tree, beside the DLL it loads, and collects
// what it printed.
#pragma once

#include <windows.h>

#include <string>

namespace zelvan::test {

struct ToolRun {
  DWORD code = STILL_ACTIVE;  // also when it did not end in time
  std::string out;            // empty when it wrote into a console
  std::string errors;
};

// The tool's standard output goes into `console` when one is given, else into
// a pipe; its standard error always into a pipe.
ToolRun RunTool(const std::string& arguments, HANDLE console = nullptr);

}  // namespace zelvan::test
