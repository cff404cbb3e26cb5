// The built DLL copied into a folder of the test's own and loaded from there,
// so that "beside the library" is a place the test controls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/handles.h"
#include "tests/support/test_paths.h"

namespace zelvan::test {

class LibraryCopy {
 public:
  explicit LibraryCopy(const ScratchDir& dir);
  // Into folder (with a trailing backslash), which may be any the system takes.
  explicit LibraryCopy(const std::wstring& folder);
  ~LibraryCopy();
  LibraryCopy(const LibraryCopy&) = delete;
  LibraryCopy& operator=(const LibraryCopy&) = delete;

  // The exports as a host calls them: booleans are read from the low byte only.
  unsigned char LaunchZelvan() const;
  unsigned char IsZelvanRunning() const;
  int CheckRequirement() const;
  // The whole 32-bit return register of an export without arguments, as a
  // host that reads a BOOL sees it.
  uint32_t WholeResult(const char* name) const;

  HMODULE module() const { return module_; }

 private:
  void* Export(const char* name) const;

  HMODULE module_ = nullptr;
};

// A hidden top-level window, destroyed with the object. A class that is
// neither the system's nor registered yet is registered for the test.
class TopLevelWindow {
 public:
  TopLevelWindow(const char* className, const char* title);

 private:
  UniqueWindow window_;
};

}  // namespace zelvan::test
