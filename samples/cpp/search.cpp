// A host of zelvanlib written with its C++ header:
//   zelvan_search QUERY [FOLDER]
// searches FOLDER (default: the application's choice) for QUERY and prints
// the names as UTF-8, one a line, then how many of how many matches.
// The exit code is the search's FIND_ code.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "zelvanlib.hpp"

namespace {

std::string Utf8(std::wstring_view text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size : 0, '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: zelvan_search QUERY [FOLDER]\n", stderr);
    return 64;
  }
  zelvanlib::Search search(argv[1]);
  if (argc > 2) search.Dir(argv[2]);
  const zelvanlib::Found found = search.Count(100).Timeout(std::chrono::seconds(5)).Run();
  if (!zelvanlib::Answered(found.result)) {
    std::fprintf(stderr, "zelvan_search: no answer (result %d)\n", static_cast<int>(found.result));
    return static_cast<int>(found.result);
  }
  for (const std::wstring& name : found.names) std::printf("%s\n", Utf8(name).c_str());
  std::printf("%d of %d\n", static_cast<int>(found.names.size()), found.total);
  return static_cast<int>(found.result);
}
