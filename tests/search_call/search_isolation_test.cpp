// What a search leaves alone: the thread's other messages, the host's
// process after a failing callback, and replies from anyone but the
// application.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/handles.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

const SearchEntry kFindA{"FindA", 2, TextForm::Ansi, false};
const char kOneName[] = R"({"count":1,"results":[{"FileName":"real"}]})";

SearchSlots WithCapture(ResultCapture& capture) { return CapturingSlots(capture, "query", 3000); }

UniqueWindow HiddenWindow(const char* title) {
  return UniqueWindow(CreateWindowExA(0, "STATIC", title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(SearchTest, EachCallHasItsOwnName) {
  ScriptedPeer peer({.reply = kOneName});
  for (int i = 0; i < 2; ++i) {
    ResultCapture capture;
    EXPECT_EQ(Library().Call(kFindA, WithCapture(capture)), 0);
  }
  const std::vector<RecordedRequest> requests = peer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].requesterTitle, requests[1].requesterTitle);
  for (const RecordedRequest& request : requests) {
    std::string expected = "T";
    expected += std::to_string(GetCurrentProcessId()) + std::to_string(request.requesterWindow);
    EXPECT_EQ(request.requesterTitle, expected);
  }
}

TEST_F(SearchTest, OtherMessagesOfTheThreadStayQueued) {
  ScriptedPeer peer({.reply = kOneName, .replyDelayMs = 100});
  const UniqueWindow other = HiddenWindow("other");
  ASSERT_TRUE(other);
  constexpr UINT kForWindow = WM_APP + 7, kForThread = WM_APP + 8;
  ASSERT_TRUE(PostMessageA(other.get(), kForWindow, 1, 2));
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), kForThread, 3, 4));

  ResultCapture capture;
  EXPECT_EQ(Library().Call(kFindA, WithCapture(capture)), 0);

  MSG message;
  EXPECT_TRUE(PeekMessageA(&message, other.get(), kForWindow, kForWindow, PM_REMOVE));
  EXPECT_TRUE(PeekMessageA(&message, reinterpret_cast<HWND>(-1), kForThread, kForThread, PM_REMOVE));
}

// Our own process is not the application's: its payload must be ignored and
// the application's later reply taken.
TEST_F(SearchTest, ReplyFromAnotherProcessIsIgnored) {
  ScriptedPeer peer({.reply = kOneName, .replyDelayMs = 600});
  std::atomic<bool> forgedDelivered{false};
  std::thread forger([&forgedDelivered] {
    const HWND client = WaitForNamedEndpoint(5000);
    if (!client) return;
    const UniqueWindow sender = HiddenWindow("AI_Zelvan_RPC_Server");
    std::string forged = R"({"count":1,"results":[{"FileName":"forged"}]})";
    COPYDATASTRUCT frame{0xFF99FF, static_cast<DWORD>(forged.size()), forged.data()};
    DWORD_PTR answer = 0;
    forgedDelivered = SendMessageTimeoutA(client, WM_COPYDATA, reinterpret_cast<WPARAM>(sender.get()),
                                          reinterpret_cast<LPARAM>(&frame), SMTO_NORMAL, 2000, &answer) != 0;
  });
  ResultCapture capture;
  const int32_t result = Library().Call(kFindA, WithCapture(capture));
  forger.join();

  EXPECT_TRUE(forgedDelivered) << "the forged payload never reached the search";
  EXPECT_EQ(result, 0);
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"real"});
}

// Structured exceptions raised in the host's callback end the search with 99
// and leave the process able to search again.
struct FailureCase {
  const char* label;
  void (*raise)(ResultCapture&);
};

const FailureCase kFailures[] = {
    {"RaiseException", [](ResultCapture&) { RaiseException(0xE0424242, 0, 0, nullptr); }},
    {"AccessViolation",
     [](ResultCapture&) {
       volatile uintptr_t unmapped = 0x10;
       *reinterpret_cast<int*>(unmapped) = 1;
     }},
    {"NoncontinuableException",
     [](ResultCapture&) { RaiseException(0xE0424243, EXCEPTION_NONCONTINUABLE, 0, nullptr); }},
};

class FailingCallback : public SearchTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailingCallback, GivesFailedAndTheNextSearchWorks) {
  ScriptedPeer peer({.reply = kOneName});
  ResultCapture failing;
  failing.then = GetParam().raise;
  EXPECT_EQ(Library().Call(kFindA, WithCapture(failing)), 99);
  EXPECT_EQ(failing.calls.size(), 1u);

  ResultCapture next;
  EXPECT_EQ(Library().Call(kFindA, WithCapture(next)), 0);
  ASSERT_EQ(next.calls.size(), 1u);
  EXPECT_EQ(next.calls[0].ansiNames, std::vector<std::string>{"real"});
}

INSTANTIATE_TEST_SUITE_P(Raises, FailingCallback, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.label; });

}  // namespace
}  // namespace zelvan::test
