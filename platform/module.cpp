#include "platform/module.h"

namespace zelvan {
namespace {

// No path the system hands out is longer, in UTF-16 units with its zero.
constexpr DWORD kLongestPath = 32768;

}  // namespace

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

std::wstring ThisModuleFileName() {
  // A name that fills the buffer was cut: its folder would be some other
  // folder, so the buffer grows until the name fits, and a cut name is none.
  for (DWORD size = MAX_PATH + 1;; size *= 2) {
    std::wstring buffer(size, L'\0');
    const DWORD length = GetModuleFileNameW(ThisModule(), buffer.data(), size);
    if (length == 0) return {};
    if (length < size) {
      buffer.resize(length);
      return buffer;
    }
    if (size >= kLongestPath) return {};
  }
}

std::wstring ExtractFileDir(const std::wstring& path) {
  const size_t last = path.find_last_of(L"\\:");
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

}  // namespace zelvan
