// foreign_module.dll, loaded for the test program's lifetime: a function of
// another module, as a forged throw names one.
#pragma once

#include <windows.h>

#include <stdexcept>

namespace zelvan::test {

class ForeignModule {
 public:
  ForeignModule() : module_(LoadLibraryA("foreign_module.dll")) {
    if (!module_) throw std::runtime_error("cannot load foreign_module.dll");
  }
  HMODULE module() const { return module_; }
  const void* destructor() const { return reinterpret_cast<const void*>(GetProcAddress(module_, "ForeignDestructor")); }
  int calls() const {
    return reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(module_, "ForeignDestructorCalls")))();
  }

 private:
  HMODULE module_;  // left loaded: its count outlives every test
};

}  // namespace zelvan::test
