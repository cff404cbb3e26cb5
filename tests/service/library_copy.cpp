#include "tests/service/library_copy.h"

#include <stdexcept>

namespace zelvan::test {

LibraryCopy::LibraryCopy(const ScratchDir& dir) : LibraryCopy(Wide(dir.path())) {}

LibraryCopy::LibraryCopy(const std::wstring& folder) {
  const std::wstring path = folder + Wide(kLibraryFile);
  if (!CopyFileW(Wide(BinDir() + kLibraryFile).c_str(), path.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy the library");
  }
  module_ = LoadLibraryW(path.c_str());
  if (!module_) throw std::runtime_error("cannot load the library's copy, error " + std::to_string(GetLastError()));
}

LibraryCopy::~LibraryCopy() { FreeLibrary(module_); }

void* LibraryCopy::Export(const char* name) const {
  void* const entry = reinterpret_cast<void*>(GetProcAddress(module_, name));
  if (!entry) throw std::runtime_error(std::string("no export ") + name);
  return entry;
}

unsigned char LibraryCopy::LaunchZelvan() const {
  return reinterpret_cast<unsigned char(WINAPI*)()>(Export("LaunchZelvan"))();
}

unsigned char LibraryCopy::IsZelvanRunning() const {
  return reinterpret_cast<unsigned char(WINAPI*)()>(Export("IsZelvanRunning"))();
}

int LibraryCopy::CheckRequirement() const { return reinterpret_cast<int(WINAPI*)()>(Export("CheckRequirement"))(); }

uint32_t LibraryCopy::WholeResult(const char* name) const {
  return reinterpret_cast<uint32_t(WINAPI*)()>(Export(name))();
}

TopLevelWindow::TopLevelWindow(const char* className, const char* title) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  if (!GetClassInfoA(instance, className, &windowClass)) {
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
  }
  window_.reset(CreateWindowExA(0, className, title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
  if (!window_) throw std::runtime_error(std::string("cannot create window ") + title);
}

}  // namespace zelvan::test
