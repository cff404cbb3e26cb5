/*
 * Reports which copy of the library this process runs with. LoadedLibraryText goes from the
 * address of an imported function to its module, from the module to its path, and reads the
 * version from the file at that path. A step that fails shortens or replaces the text instead of
 * throwing.
 */
#include "tools/zelvan_find/library_version.h"

#include <windows.h>

#include <vector>

#include "zelvanlib.h"

namespace zelvan::cli {
namespace {

// Through the wide API: the DLL's folder may hold any character.
std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and the buffer's size returned, so only a smaller length
    // means a whole path: 300 characters give 260 at first, then 300 in the doubled buffer of 520.
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

std::wstring FileVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || fixedSize < sizeof *fixed) {
    return {};
  }
  // Each 32-bit half holds two numbers: 0x00010002 and 0x00030004 read as 1.2.3.4.
  return std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) +
         L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
         std::to_wstring(LOWORD(fixed->dwFileVersionLS));
}

}  // namespace

std::wstring LoadedLibraryText() {
  // An imported function's address lies inside the DLL the loader chose.
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&FindW), &module)) {
    return L"(the library's file could not be found)";
  }
  const std::wstring path = ModulePath(module);
  const std::wstring version = FileVersion(path);
  return version.empty() ? path : path + L", file version " + version;
}

}  // namespace zelvan::cli
