// Many searches in a row, on many threads, and from a library loaded and freed
// again and again: each gets the reply meant for its own endpoint, and the
// process's handles, windows and private memory end where they started.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/test_paths.h"

namespace zelvan::test {
namespace {

// Under Wine one search takes about 2 ms, so this many take some 20 s.
constexpr int kSequentialSearches = 10000;
constexpr int kWarmUpSearches = 200;
constexpr int kThreads = 16;
constexpr int kSearchesPerThread = 100;
// Plug-in and script hosts load the library for each use and free it after.
constexpr int kLoadCycles = 3000;
constexpr int kSearchEveryLoads = 100;
constexpr int kSearchingLoadCycles = 50;
constexpr int kWarmUpLoads = 20;

constexpr size_t kHandleSlack = 16;
// A leak of 100 bytes a search would exceed this.
constexpr SIZE_T kPrivateBytesSlack = SIZE_T{1} << 20;

const PeerScript kEchoPeer{.reply = R"({"count":1,"results":[{"FileName":"%REQUESTER%"}]})"};

BOOL CALLBACK CountOwnWindow(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId()) ++*reinterpret_cast<size_t*>(count);
  return TRUE;
}

size_t OwnWindows() {
  size_t count = 0;
  EnumWindows(&CountOwnWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Counted in the system's handle table: Wine's GetProcessHandleCount
// reports 0 whatever the process holds.
size_t OwnHandles() {
  struct Entry {
    PVOID object;
    ULONG_PTR processId, handle;
    ULONG access;
    USHORT creatorBackTrace, type;
    ULONG attributes, reserved;
  };
  struct Table {
    ULONG_PTR count, reserved;
    Entry entries[1];
  };
  constexpr ULONG kExtendedHandleInformation = 64;
  constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  std::vector<char> buffer(size_t{1} << 16);
  LONG status;
  ULONG needed = 0;
  while ((status = query(kExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) == kInfoLengthMismatch) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return 0;
  const auto& table = *reinterpret_cast<const Table*>(buffer.data());
  size_t own = 0;
  for (ULONG_PTR i = 0; i < table.count; ++i) own += table.entries[i].processId == GetCurrentProcessId();
  return own;
}

// Private bytes: PagefileUsage, the same commit charge as PrivateUsage on
// Windows and the one of the two that Wine fills in.
SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  return memory.PagefileUsage;
}

struct Resources {
  size_t handles = OwnHandles();
  size_t windows = OwnWindows();
  SIZE_T privateBytes = PrivateBytes();
};

BOOL CALLBACK KeepEndpointTitle(HWND window, LPARAM title) {
  char className[64] = {}, text[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) != "TPUtilWindow") return TRUE;
  GetWindowTextA(window, text, sizeof text);
  *reinterpret_cast<std::string*>(title) = text;
  return FALSE;
}

// Inside the callback the search's endpoint is this thread's only one.
void KeepOwnEndpointTitle(ResultCapture& capture) {
  EnumThreadWindows(GetCurrentThreadId(), &KeepEndpointTitle, reinterpret_cast<LPARAM>(capture.context));
}

void KeepOwnWindowCount(ResultCapture& capture) { *static_cast<size_t*>(capture.context) = OwnWindows(); }

// What went wrong with one search through entry of module; empty when it got its own reply.
std::string Search(const SearchEntry& entry, HMODULE module = Library().module()) {
  const TextArgument query(entry.form, "load");
  std::string ownTitle;
  ResultCapture capture;
  capture.then = &KeepOwnEndpointTitle;
  capture.context = &ownTitle;
  SearchSlots slots = CapturingSlots(capture, query.get(), 30000);
  slots.wideResults = 1;
  capture.wide = WideNames(entry, slots);
  const int32_t result = CallSearch(module, entry, slots);
  if (result != 0) return "result " + std::to_string(result);
  if (capture.calls.size() != 1) return std::to_string(capture.calls.size()) + " callbacks";
  const std::vector<std::string> names = capture.calls[0].AsciiNames();
  if (names.size() != 1) return std::to_string(names.size()) + " names";
  if (ownTitle.empty() || names[0] != ownTitle) return "reply for " + names[0] + " reached " + ownTitle;
  return {};
}

size_t WindowsDuringASearch() {
  size_t windows = 0;
  ResultCapture capture;
  capture.then = &KeepOwnWindowCount;
  capture.context = &windows;
  SearchSlots slots;
  slots.queryStr = "load";
  slots.callback = &ResultCapture::Callback;
  slots.userData = &capture;
  Library().Call({"FindA", 2, TextForm::Ansi, false}, slots);
  return windows;
}

TEST_F(SearchTest, SequentialSearchesLeaveNothingBehind) {
  const ScriptedPeer peer(kEchoPeer);
  const SearchEntry findW{"FindW", 1, TextForm::Wide, false};
  for (int i = 0; i < kWarmUpSearches; ++i) ASSERT_EQ(Search(findW), "") << "warm-up search " << i;
  const Resources before;

  const DWORD start = GetTickCount();
  int failures = 0;
  std::string firstFailure;
  for (int i = 0; i < kSequentialSearches; ++i) {
    const std::string failure = Search(findW);
    if (failure.empty()) continue;
    if (failures++ == 0) firstFailure = "search " + std::to_string(i) + ": " + failure;
  }
  const DWORD elapsed = Since(start);
  const Resources after;
  std::printf("%d searches in %lu ms; handles %zu -> %zu, windows %zu -> %zu, private bytes %lu -> %lu\n",
              kSequentialSearches, static_cast<unsigned long>(elapsed), before.handles, after.handles, before.windows,
              after.windows, static_cast<unsigned long>(before.privateBytes),
              static_cast<unsigned long>(after.privateBytes));

  EXPECT_EQ(failures, 0) << firstFailure;
  EXPECT_GT(before.handles, 0u);
  EXPECT_LE(after.handles, before.handles + kHandleSlack);
  EXPECT_EQ(after.windows, before.windows);
  // Wine adds a window of its own beside the endpoint while the thread has one.
  EXPECT_GT(WindowsDuringASearch(), before.windows) << "the window count does not see the search's endpoint";
  EXPECT_GT(before.privateBytes, 0u);
  EXPECT_LE(after.privateBytes, before.privateBytes + kPrivateBytesSlack);
}

std::string Describe(const Resources& from, const Resources& to) {
  return "handles " + std::to_string(from.handles) + " -> " + std::to_string(to.handles) + ", windows " +
         std::to_string(from.windows) + " -> " + std::to_string(to.windows) + ", private bytes " +
         std::to_string(from.privateBytes) + " -> " + std::to_string(to.privateBytes);
}

void ExpectLevel(const Resources& from, const Resources& to, const char* what) {
  EXPECT_LE(to.handles, from.handles + kHandleSlack) << what << ": " << Describe(from, to);
  EXPECT_EQ(to.windows, from.windows) << what << ": " << Describe(from, to);
  EXPECT_LE(to.privateBytes, from.privateBytes + kPrivateBytesSlack) << what << ": " << Describe(from, to);
}

// Whatever the library's runtime sets up when it is loaded must not stay behind, a load at a time, once it is freed:
// a host that loads it for each use would run out of handles or memory.
TEST_F(SearchTest, LoadingAndFreeingTheLibraryAgainAndAgainLeavesNothingBehind) {
  const ScriptedPeer peer(kEchoPeer);
  // A path of its own, so that each load is a load of its own: Library() keeps its copy loaded all along.
  const ScratchDir dir;
  const std::string path = dir.Copy(BinDir() + kLibraryFile, kLibraryFile);
  const SearchEntry findW{"FindW", 1, TextForm::Wide, false};
  int failures = 0;
  std::string firstFailure;
  const auto loadAndFree = [&](const char* phase, int i, bool search) {
    std::string failure;
    if (const HMODULE module = LoadLibraryA(path.c_str())) {
      if (search) failure = Search(findW, module);
      if (!FreeLibrary(module)) failure = "free failed";
    } else {
      failure = "load failed, error " + std::to_string(GetLastError());
    }
    if (!failure.empty() && failures++ == 0)
      firstFailure = std::string(phase) + " " + std::to_string(i) + ": " + failure;
  };

  for (int i = 0; i < kWarmUpLoads; ++i) loadAndFree("warm-up load", i, true);
  const Resources before;
  const DWORD start = GetTickCount();
  for (int i = 0; i < kLoadCycles; ++i) loadAndFree("load", i, i % kSearchEveryLoads == 0);
  loadAndFree("search after the loads", 0, true);
  const DWORD elapsed = Since(start);
  const Resources afterLoads;
  for (int i = 0; i < kSearchingLoadCycles; ++i) loadAndFree("searching load", i, true);
  const Resources afterSearchingLoads;
  std::printf("%d loads in %lu ms; %s; then %d loads with a search: %s\n", kLoadCycles,
              static_cast<unsigned long>(elapsed), Describe(before, afterLoads).c_str(), kSearchingLoadCycles,
              Describe(afterLoads, afterSearchingLoads).c_str());

  EXPECT_EQ(failures, 0) << firstFailure;
  ExpectLevel(before, afterLoads, "loads");
  ExpectLevel(afterLoads, afterSearchingLoads, "loads with a search each");
}

TEST_F(SearchTest, SearchesOnManyThreadsEachGetTheirOwnReply) {
  const ScriptedPeer peer(kEchoPeer);
  const std::vector<SearchEntry> entries = AllSearchEntries();
  const auto failures = FailuresOnThreads(kThreads, kSearchesPerThread,
                                          [&](int t, int i) { return Search(entries[(t + i) % entries.size()]); });

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(failures[t].empty()) << "thread " << t << ", first of " << failures[t].size() << ": "
                                     << failures[t].front();
  }
}

}  // namespace
}  // namespace zelvan::test
