// A thread whose posted-message queue is full: the search's window cannot
// hand a received reply on to itself, so it refuses the reply, and the search
// runs into its time limit as if no reply had come. Once the queue has room
// again, the same library answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/faults/in_process_service.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/import_patch.h"

namespace zelvan::test {
namespace {

const char kOneName[] = R"({"count":1,"results":[{"FileName":"real"}]})";

// What the system answers every post to a thread that already holds as many
// posted messages as it allows.
BOOL WINAPI FullQueue(HWND, UINT, WPARAM, LPARAM) {
  SetLastError(ERROR_NOT_ENOUGH_QUOTA);
  return FALSE;
}

TEST_F(SearchTest, AFullPostedMessageQueueEndsTheSearchWithTimeOut) {
  const SearchLibrary library;  // a copy of its own, whose import is patched
  constexpr DWORD kTimeout = 1500;
  {
    const ImportPatch post(library.module(), "user32.dll", "PostMessageA", reinterpret_cast<void*>(&FullQueue));
    const InProcessService service(kOneName);
    ResultCapture capture;
    const DWORD start = GetTickCount();
    const int32_t result = library.Call(kFindA, CapturingSlots(capture, "query", kTimeout));
    const DWORD elapsed = Since(start);

    EXPECT_EQ(result, 1);
    EXPECT_GE(elapsed, kTimeout - 100) << "ended before its time limit";
    EXPECT_LT(elapsed, kTimeout + 8000);
    EXPECT_EQ(service.Answers(10000), std::vector<LRESULT>{0}) << "the reply should have been refused";
    ASSERT_EQ(capture.calls.size(), 1u) << "a time-out calls back once, with no files";
    EXPECT_TRUE(capture.calls[0].itemsNull);
    EXPECT_EQ(capture.calls[0].itemCount, 0);
    EXPECT_EQ(capture.calls[0].total, 0);
  }
  const InProcessService service(kOneName);
  ResultCapture capture;
  EXPECT_EQ(library.Call(kFindA, CapturingSlots(capture, "query", kTimeout)), 0);
  EXPECT_EQ(service.Answers(10000), std::vector<LRESULT>{1});
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"real"});
}

}  // namespace
}  // namespace zelvan::test
