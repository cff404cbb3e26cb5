// HKEY_CURRENT_USER values that a test sets and takes away again.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace zelvan::test {

// Sets (or, with no data, deletes) one value for the object's lifetime and
// puts back what was there before.
class ScopedRegistryValue {
 public:
  ScopedRegistryValue(const std::string& key, const std::string& name, std::optional<std::string> data,
                      DWORD type = REG_SZ);
  // A REG_SZ of any script, as a wide call writes it.
  ScopedRegistryValue(const std::string& key, const std::string& name, const std::wstring& text);
  ~ScopedRegistryValue();
  ScopedRegistryValue(const ScopedRegistryValue&) = delete;
  ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

 private:
  struct Saved {
    DWORD type;
    std::string bytes;
  };
  bool Write(const std::optional<Saved>& value);

  std::string key_;
  std::string name_;
  std::optional<Saved> previous_;
};

}  // namespace zelvan::test
