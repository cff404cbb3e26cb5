// What a search leaves alone and what it takes: the thread's other messages,
// payloads from other processes, and the host's process after a failing
// callback.
#include <gtest/gtest.h>

#include <string>

#include "contract/search_application.h"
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

// Payloads from a third process, sent from a window of its own before the
// application replies: a frame with another tag is acknowledged and the
// application's reply still taken; a tagged payload is the reply, being the
// first one.
struct StrangerCase {
  const char* label;
  uint32_t tag;
  std::vector<std::string> names;
};

const StrangerCase kStrangers[] = {
    {"OtherTagIsAcknowledged", 0x00FF99FE, {"real"}},
    {"FirstPayloadIsTheReply", COMM_DATA_TAG, {"stranger"}},
};

class StrangerTest : public SearchTest, public testing::WithParamInterface<StrangerCase> {};

TEST_P(StrangerTest, BeforeTheReply) {
  const StrangerCase& c = GetParam();
  ScriptedPeer peer(
      {.reply = kOneName, .stranger = R"({"count":1,"results":[{"FileName":"stranger"}]})", .strangerTag = c.tag});
  ResultCapture capture;
  // Long enough for a process to start under a loaded Wine; the first
  // payload ends the wait well before.
  EXPECT_EQ(Library().Call(kFindA, CapturingSlots(capture, "query", 30000)), 0);
  // The peer records the answer once the stranger has ended, which can be
  // after the search.
  for (const DWORD start = GetTickCount(); peer.StrangerAnswers().empty() && Since(start) < 20000;) Sleep(20);
  EXPECT_EQ(peer.StrangerAnswers(), std::vector<int>{1});
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].ansiNames, c.names);
}

INSTANTIATE_TEST_SUITE_P(Strangers, StrangerTest, testing::ValuesIn(kStrangers),
                         [](const testing::TestParamInfo<StrangerCase>& info) { return info.param.label; });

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
