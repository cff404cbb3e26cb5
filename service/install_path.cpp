#include "service/install_path.h"

#include <windows.h>

#include "contract/search_application.h"
#include "platform/handles.h"

namespace zelvan {

std::string GetInstallPath() {
  UniqueRegistryKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return {};
  DWORD type = 0;
  DWORD size = 0;
  // An expandable or any other kind of value is not an installation record.
  if (RegQueryValueExA(key.get(), kInstallValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return {};
  }
  std::string text(size, '\0');
  if (RegQueryValueExA(key.get(), kInstallValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  // The stored value need not end in a zero, and may hold one early.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return text;
}

}  // namespace zelvan
