#include "service/install_path.h"

#include <windows.h>

#include <algorithm>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "platform/wide_text.h"

namespace zelvan {

std::wstring GetInstallPath() {
  UniqueRegistryKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, WidenAscii(kInstallKey).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    return {};
  }
  const std::wstring name = WidenAscii(kInstallValue);
  DWORD type = 0;
  DWORD size = 0;
  // An expandable or any other kind of value is not an installation record.
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return {};
  }
  // An odd byte count still gets room for its last byte.
  std::wstring text((size + 1) / sizeof(wchar_t), L'\0');
  DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  // The stored value need not end in a zero, and may hold one early.
  text.resize(std::min<size_t>(text.size(), bytes / sizeof(wchar_t)));
  text.resize(std::min(text.size(), text.find(L'\0')));
  return text;
}

}  // namespace zelvan
