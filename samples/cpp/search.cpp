// A host of zelvanlib written with its C++ header:
//   zelvan_search QUERY [FOLDER]
// searches FOLDER (default: the application's choice) for QUERY and prints
// the names as UTF-8, one a line, then how many of how many matches.
// The exit code is the search's FIND_ code; Ctrl+C cancels the search and
// exits with 130.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "zelvanlib.hpp"

namespace {

std::atomic<bool> interrupted{false};

// The console calls this on a thread of its own.
BOOL WINAPI OnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = true;
  return TRUE;
}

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
  SetConsoleCtrlHandler(&OnInterrupt, TRUE);
  // The search runs on a thread of its own; this one stays free to see Ctrl+C.
  zelvanlib::PendingSearch pending = search.Count(100).Timeout(std::chrono::seconds(5)).Start();
  while (!pending.IsDone()) {
    if (interrupted) pending.Cancel();
    Sleep(10);
  }
  const zelvanlib::Found found = pending.Get();
  if (found.result == zelvanlib::FindResult::kCancelled) {
    std::fputs("zelvan_search: cancelled\n", stderr);
    return 130;
  }
  if (!zelvanlib::Answered(found.result)) {
    std::fprintf(stderr, "zelvan_search: no answer (result %d)\n", static_cast<int>(found.result));
    return static_cast<int>(found.result);
  }
  for (const std::wstring& name : found.names) std::printf("%s\n", Utf8(name).c_str());
  std::printf("%d of %d\n", static_cast<int>(found.names.size()), found.total);
  return static_cast<int>(found.result);
}
