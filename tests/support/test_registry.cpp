#include "tests/support/test_registry.h"

#include <stdexcept>

#include "platform/handles.h"

namespace zelvan::test {

ScopedRegistryValue::ScopedRegistryValue(const std::string& key, const std::string& name,
                                         std::optional<std::string> data, DWORD type)
    : key_(key), name_(name) {
  UniqueRegistryKey handle;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, handle.put()) == ERROR_SUCCESS) {
    DWORD oldType = 0;
    DWORD size = 0;
    if (RegQueryValueExA(handle.get(), name.c_str(), nullptr, &oldType, nullptr, &size) == ERROR_SUCCESS) {
      std::string bytes(size, '\0');
      RegQueryValueExA(handle.get(), name.c_str(), nullptr, &oldType, reinterpret_cast<BYTE*>(bytes.data()), &size);
      previous_ = Saved{oldType, bytes.substr(0, size)};
    }
  }
  if (data) {
    // REG_SZ data is stored with its terminating zero, as the system's tools do.
    std::string bytes = *data;
    if (type == REG_SZ || type == REG_EXPAND_SZ) bytes.push_back('\0');
    if (!Write(Saved{type, bytes})) throw std::runtime_error("cannot write HKCU\\" + key_);
  } else {
    Write(std::nullopt);
  }
}

ScopedRegistryValue::ScopedRegistryValue(const std::string& key, const std::string& name, const std::wstring& text)
    : ScopedRegistryValue(key, name, std::string()) {
  UniqueRegistryKey handle;
  const std::wstring wideName(name.begin(), name.end());
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_WRITE, handle.put()) != ERROR_SUCCESS ||
      RegSetValueExW(handle.get(), wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write HKCU\\" + key_);
  }
}

ScopedRegistryValue::~ScopedRegistryValue() { Write(previous_); }

bool ScopedRegistryValue::Write(const std::optional<Saved>& value) {
  UniqueRegistryKey handle;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, handle.put(), nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  if (!value) {
    const LONG status = RegDeleteValueA(handle.get(), name_.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  return RegSetValueExA(handle.get(), name_.c_str(), 0, value->type, reinterpret_cast<const BYTE*>(value->bytes.data()),
                        static_cast<DWORD>(value->bytes.size())) == ERROR_SUCCESS;
}

}  // namespace zelvan::test
