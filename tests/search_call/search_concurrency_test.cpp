// Many threads searching at once against the stand-in application: every
// search must get its own answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/search_application.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/test_process.h"

namespace zelvan::test {
namespace {

constexpr int kThreads = 8;
constexpr int kSearchesPerThread = 25;

// The stand-in (the one ZELVAN_TEST_APP names, else this build's), started on
// a folder and ended through its running marker.
class StandIn {
 public:
  explicit StandIn(const std::string& root)
      : process_(HelperProgram("ZELVAN_TEST_APP", BinDir() + "..\\app\\zelvan.exe"), "-tray --root \"" + root + "\"") {
    if (!WaitForWindow("TPUtilWindow", SERVER_WINDOW_NAME, 20000)) throw std::runtime_error("no search endpoint");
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

// One search's failure in words; empty when it was right.
std::string Search(const SearchEntry& entry, int thread, const std::string& root) {
  const TextArgument query(entry.form, Word(thread).c_str()), dir(entry.form, root.c_str());
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture, query.get(), 30000);
  slots.queryDir = dir.get();
  slots.includeFiles = 1;
  capture.wide = WideNames(entry, slots);
  const int32_t result = Library().Call(entry, slots);
  if (result != 0) return "result " + std::to_string(result);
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
  const auto failures = FailuresOnThreads(
      kThreads, kSearchesPerThread, [&](int t, int) { return Search(entries[t % entries.size()], t, tree.path()); });

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(failures[t].empty()) << "thread " << t << " (" << EntryLabel(entries[t % entries.size()])
                                     << "), first of " << failures[t].size() << ": " << failures[t].front();
  }
}

}  // namespace
}  // namespace zelvan::test
