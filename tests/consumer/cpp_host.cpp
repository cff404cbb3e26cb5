// A C++ host: `cpp_host` prints the probes; `cpp_host --search DIR QUERY`
// prints them again once the application runs, searches DIR with FindW,
// copies the names out of the callback and prints them as UTF-8 "name: ..."
// lines and a summary. Exit code: the result code.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host_session.h"
#include "zelvanlib.h"

namespace {

struct Found {
  std::vector<std::wstring> names;
  int total = -1;
};

// The names live only during the callback: keep copies.
void ZELVAN_CALLBACK Collect(void* userData, void** items, int itemCount, int total, int /*reserved*/) {
  auto& found = *static_cast<Found*>(userData);
  for (int i = 0; i < itemCount; ++i) found.names.emplace_back(static_cast<const wchar_t*>(items[i]));
  found.total = total;
}

std::wstring Widen(const char* text) {
  const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), size, nullptr, nullptr);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  PrintProbes();
  if (argc != 4 || std::string_view(argv[1]) != "--search") return 0;
  int started = 0;
  if (!EnsureRunning(&started)) {
    std::printf("the search application did not come up\n");
    if (started) CloseApplication();
    return FIND_FAILED;
  }
  PrintProbes();
  const std::wstring dir = Widen(argv[2]), query = Widen(argv[3]);
  Found found;
  const int result = FindW(query.c_str(), Collect, &found, dir.c_str(), nullptr, nullptr, 100, 0, 0, 0, 0, 0, 1, 10000);
  for (const std::wstring& name : found.names) std::printf("name: %s\n", Utf8(name).c_str());
  std::printf("FindW: result %d total %d\n", result, found.total);
  if (started) CloseApplication();
  return result;
}
