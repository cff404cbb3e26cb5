// Search as you type, with zelvanlib's C++ header:
//   zelvan_type_ahead QUERY [FOLDER]
// types QUERY into an imagined search box, a letter every 30 ms. Each letter
// starts a search of what is typed so far through a LatestSearch, which
// cancels the search before it; the names come back to this thread as posted
// messages, as they would to a window's thread. Prints each answer that
// arrives while it is still the latest, then the last query's names as UTF-8,
// one a line, and how many of how many matches. The exit code is the last
// search's FIND_ code.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "zelvanlib.hpp"

namespace {

using Delivery = zelvanlib::LatestSearch::Delivery;

constexpr UINT kNamesFound = WM_APP + 1;
constexpr DWORD kKeystrokeGapMs = 30;
constexpr DWORD kLastAnswerWithinMs = 30000;

std::string Utf8(std::wstring_view text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size : 0, '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// Handles this thread's messages for up to ms, until the names of query
// arrive. Those of an older query were overtaken while they waited in the
// queue: they are dropped.
std::unique_ptr<Delivery> TakeAnswer(std::uint64_t query, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message != kNamesFound) continue;
      std::unique_ptr<Delivery> delivery(reinterpret_cast<Delivery*>(message.lParam));
      if (delivery->query == query) return delivery;
    }
    const DWORD waited = GetTickCount() - start;
    if (waited >= ms) return nullptr;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - waited, QS_POSTMESSAGE);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: zelvan_type_ahead QUERY [FOLDER]\n", stderr);
    return 64;
  }
  const std::wstring typing = argv[1];
  zelvanlib::Search search;
  if (argc > 2) search.Dir(argv[2]);
  search.Count(100).Timeout(std::chrono::seconds(5));

  // This thread's queue, before anything is posted to it.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  const DWORD self = GetCurrentThreadId();
  // The handler runs on the search's thread: it only hands the names over.
  zelvanlib::LatestSearch latest([self](Delivery delivery) {
    auto posted = std::make_unique<Delivery>(std::move(delivery));
    if (PostThreadMessageW(self, kNamesFound, 0, reinterpret_cast<LPARAM>(posted.get()))) posted.release();
  });

  std::uint64_t query = 0;
  std::unique_ptr<Delivery> answer;
  for (size_t typed = 1; typed <= typing.size(); ++typed) {
    const std::wstring text = typing.substr(0, typed);
    query = latest.Start(search.Query(text));
    answer = TakeAnswer(query, kKeystrokeGapMs);
    if (answer) {
      std::printf("\"%s\": %d of %d\n", Utf8(text).c_str(), static_cast<int>(answer->found.names.size()),
                  answer->found.total);
    }
  }
  if (!answer) answer = TakeAnswer(query, kLastAnswerWithinMs);
  if (!answer) {
    std::fputs("zelvan_type_ahead: no answer\n", stderr);
    return static_cast<int>(zelvanlib::FindResult::kFailed);
  }
  const zelvanlib::Found& found = answer->found;
  if (!zelvanlib::Answered(found.result)) {
    std::fprintf(stderr, "zelvan_type_ahead: no answer (result %d)\n", static_cast<int>(found.result));
    return static_cast<int>(found.result);
  }
  for (const std::wstring& name : found.names) std::printf("%s\n", Utf8(name).c_str());
  std::printf("%d of %d\n", static_cast<int>(found.names.size()), found.total);
  return static_cast<int>(found.result);
}
