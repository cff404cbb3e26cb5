// Many threads searching at once against the stand-in application: every
// search must get its own answer.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <vector>

#include "contract/search_application.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_process.h"
#include "tests/support/test_registry.h"

namespace zelvan::test {
namespace {

constexpr int kThreads = 8;
constexpr int kSearchesPerThread = 25;

// The stand-in (the one ZELVAN_TEST_APP names, else this build's), started on
// a folder and ended through its running marker.
class StandIn {
 public:
  explicit StandIn(const std::string& root) : process_(StandInProgram(), "-tray --root \"" + root + "\"") {
    if (!WaitForWindow("TPUtilWindow", kServerWindowName, 20000)) throw std::runtime_error("no search endpoint");
  }
  ~StandIn() {
    if (HWND marker = FindWindowA(nullptr, kRunningMarkerTitle)) PostMessageA(marker, WM_CLOSE, 0, 0);
    if (process_.Wait(10000) == STILL_ACTIVE) process_.Kill();
  }

 private:
  ChildProcess process_;
};

// Thread t looks for "thread<t>" and owns the t + 1 files that match it.
std::string Word(int thread) { return "thread" + std::to_string(thread); }
std::string FileName(int thread, int k) { return Word(thread) + "_" + std::to_string(k) + ".txt"; }

// One search's failure in words; empty when it was right. Where launched is given, the search may be the one that
// started the application (2), which it counts.
std::string Search(const SearchLibrary& library, const SearchEntry& entry, int thread, const std::string& root,
                   std::atomic<int>* launched = nullptr) {
  const TextArgument query(entry.form, Word(thread).c_str()), dir(entry.form, root.c_str());
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture, query.get(), 30000);
  slots.queryDir = dir.get();
  slots.includeFiles = 1;
  capture.wide = WideNames(entry, slots);
  const int32_t result = library.Call(entry, slots);
  if (result == 2 && launched) ++*launched;
  if (result != 0 && !(result == 2 && launched)) return "result " + std::to_string(result);
  if (capture.calls.size() != 1) return std::to_string(capture.calls.size()) + " callbacks";
  const CallbackCall& call = capture.calls[0];
  if (call.total != thread + 1) return "total " + std::to_string(call.total);
  const std::vector<std::string> names = call.AsciiNames();
  if (names.size() != static_cast<size_t>(thread + 1)) return std::to_string(names.size()) + " names";
  for (int k = 0; k <= thread; ++k) {
    if (names[k] != root + FileName(thread, k)) return "name " + names[k];
  }
  return {};
}

TEST_F(SearchTest, ConcurrentSearchesEachGetTheirOwnAnswer) {
  const ScratchDir tree;
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k <= t; ++k) tree.WriteFile(FileName(t, k), "");
  }
  tree.WriteFile("unrelated.txt", "");
  const StandIn standIn(tree.path());

  const std::vector<SearchEntry> entries = AllSearchEntries();
  const auto failures = FailuresOnThreads(kThreads, kSearchesPerThread, [&](int t, int) {
    return Search(Library(), entries[t % entries.size()], t, tree.path());
  });

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(failures[t].empty()) << "thread " << t << " (" << EntryLabel(entries[t % entries.size()])
                                     << "), first of " << failures[t].size() << ": " << failures[t].front();
  }
}

// Counts the library's shell starts, and starts as the shell does.
struct ShellStarts {
  static inline std::atomic<int> count = 0;
  static inline decltype(&ShellExecuteExW) original = nullptr;
  static BOOL WINAPI Start(SHELLEXECUTEINFOW* info) {
    ++count;
    return original(info);
  }
};

// A host that searches from several workers at start-up, the application closed: one of them launches it, the
// others wait for its window and send there, and every thread gets its names.
TEST_F(SearchTest, FirstSearchesOnManyThreadsStartOneApplication) {
  const ScratchDir tree;
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k <= t; ++k) tree.WriteFile(FileName(t, k), "");
  }
  const SearchLibrary library;
  library.dir().Copy(StandInProgram(), kApplicationFileName);
  const ScopedRegistryValue noInstallation(kInstallKey, kInstallValue, std::nullopt);
  const ImportPatch patch(library.module(), "shell32.dll", "ShellExecuteExW",
                          reinterpret_cast<void*>(&ShellStarts::Start));
  ShellStarts::original = patch.original<decltype(&ShellExecuteExW)>();
  ShellStarts::count = 0;

  std::latch together(kThreads);
  std::atomic<int> launched = 0;
  const std::vector<SearchEntry> entries = AllSearchEntries();
  const auto failures = FailuresOnThreads(kThreads, 1, [&](int t, int) {
    together.arrive_and_wait();
    return Search(library, entries[t % entries.size()], t, tree.path(), &launched);
  });
  CloseStartedApplication();

  EXPECT_EQ(ShellStarts::count, 1) << "starts of the application";
  EXPECT_EQ(launched, 1) << "searches that report the start";
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(failures[t].empty()) << "thread " << t << " (" << EntryLabel(entries[t % entries.size()])
                                     << "): " << failures[t].front();
  }
}

}  // namespace
}  // namespace zelvan::test
