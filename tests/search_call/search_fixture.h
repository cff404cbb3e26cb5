// What every search test begins and ends with: no search endpoint on the
// desktop before, no endpoint window of ours left after.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "tests/search_call/search_library.h"
#include "tests/support/test_process.h"

namespace zelvan::test {

class SearchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA("TPUtilWindow", "AI_Zelvan_RPC_Server"), nullptr) << "a search endpoint is already running";
  }
  void TearDown() override { EXPECT_TRUE(OwnEndpointWindows().empty()) << "a search left its endpoint window"; }
};

// Runs search(thread, i) for i below perThread on each of threads threads at
// once. Per thread, what went wrong: search returns an empty text when right.
inline std::vector<std::vector<std::string>> FailuresOnThreads(int threads, int perThread,
                                                               const std::function<std::string(int, int)>& search) {
  std::vector<std::vector<std::string>> failures(threads);
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      for (int i = 0; i < perThread; ++i) {
        const std::string failure = search(t, i);
        if (!failure.empty()) failures[t].push_back("search " + std::to_string(i) + ": " + failure);
      }
    });
  }
  for (std::thread& thread : running) thread.join();
  return failures;
}

// The stand-in application: the one ZELVAN_TEST_APP names, else this build's.
inline std::string StandInProgram() { return HelperProgram("ZELVAN_TEST_APP", BinDir() + "..\\app\\zelvan.exe"); }

// Ends the application a search started, through its running marker.
inline void CloseStartedApplication() {
  const HWND marker = WaitForWindow(nullptr, kRunningMarkerTitle, 5000);
  if (!marker) return;
  DWORD processId = 0;
  GetWindowThreadProcessId(marker, &processId);
  const UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  PostMessageA(marker, WM_CLOSE, 0, 0);
  if (process) WaitForSingleObject(process.get(), 20000);
}

// Milliseconds since start, across the tick counter's wrap.
inline DWORD Since(DWORD start) { return GetTickCount() - start; }

}  // namespace zelvan::test
