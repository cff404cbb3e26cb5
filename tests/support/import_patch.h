// Points one imported function of a loaded module at a stand-in, so that a
// test can step in exactly where the code under test calls the system.
#pragma once

#include <windows.h>

#include <string>

namespace zelvan::test {

// Whether module imports function by name from dll.
bool Imports(HMODULE module, const std::string& dll, const std::string& function);

// Replaces module's import of function (imported by name from dll) for the
// object's lifetime. Throws std::runtime_error when the module has no such
// import.
class ImportPatch {
 public:
  ImportPatch(HMODULE module, const std::string& dll, const std::string& function, void* standIn);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  // The function the import named before the patch.
  template <typename Function>
  Function original() const {
    return reinterpret_cast<Function>(original_);
  }

 private:
  void** slot_;
  void* original_;
};

}  // namespace zelvan::test
