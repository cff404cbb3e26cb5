#include "version/file_version.h"

#include <windows.h>

#include <memory>

#include "platform/module.h"

namespace zelvan {
namespace {

// Only "%d" is a directive: the format never reaches a printf-family call.
std::string SubstituteNumbers(const std::string& format, const unsigned (&numbers)[4]) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next < 4) {
      out += std::to_string(numbers[next++]);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

std::optional<VersionRecord> GetFileVersion(const std::wstring& fileName) {
  const std::wstring path = fileName.empty() ? ThisModuleFileName() : fileName;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  const auto block = std::make_unique<char[]>(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.get()) ||
      !VerQueryValueW(block.get(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength) || fixed == nullptr ||
      fixedLength < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  return VersionRecord{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                       LOWORD(fixed->dwFileVersionLS)};
}

std::string GetFileVersionText(const std::wstring& fileName, const std::string& format) {
  const std::optional<VersionRecord> version = GetFileVersion(fileName);
  if (!version) return {};
  return SubstituteNumbers(format, {version->major, version->minor, version->release, version->build});
}

}  // namespace zelvan
