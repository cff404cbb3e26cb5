#include "platform/module.h"

namespace zelvan {

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

std::string ThisModuleFileName() {
  char buffer[261];
  const DWORD length = GetModuleFileNameA(ThisModule(), buffer, sizeof buffer);
  return std::string(buffer, length);
}

std::string ExtractFileDir(const std::string& path) {
  size_t cut = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) {
      ++i;  // the trail byte may look like '\' but belongs to this character
      continue;
    }
    if (c == '\\' || c == ':') cut = i + 1;
  }
  return path.substr(0, cut);
}

}  // namespace zelvan
