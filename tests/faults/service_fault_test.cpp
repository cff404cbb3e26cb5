// A search against a service that fails it: dies while handling the request
// or while the call waits, loses its window just before the send, or answers
// too late. The call must end in its code, on time, and never pass a stale
// reply to a later call.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

bool WaitForRequest(const ScriptedPeer& peer, DWORD timeoutMs) {
  for (const DWORD start = GetTickCount(); Since(start) < timeoutMs; Sleep(5)) {
    if (!peer.Requests().empty()) return true;
  }
  return false;
}

bool Terminate(DWORD processId) {
  const UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
  return process && TerminateProcess(process.get(), 9) && WaitForSingleObject(process.get(), 10000) == WAIT_OBJECT_0;
}

struct KillCase {
  const char* label;
  PeerScript script;
  // After the request has reached the peer.
  DWORD killAfterMs;
  uint32_t timeout;
  int32_t result;
  bool callback;
  DWORD minMs, maxMs;
};

// The peer records a request before it acknowledges it, so a kill right after
// the record lands while the send still waits for the acknowledgement; 300 ms
// later the acknowledgement is long given and the call is in its wait.
const KillCase kKillCases[] = {
    {"KilledWhileAcknowledging", {.neverReply = true, .ackDelayMs = 3000}, 0, 5000, 3, false, 0, 2500},
    {"KilledWhileCallWaits", {.neverReply = true}, 300, 1500, 1, true, 1400, 5000},
};

class KillTest : public SearchTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KillTest, EndsInItsCodeWithoutHanging) {
  const KillCase& c = GetParam();
  ScriptedPeer peer(c.script);
  bool killed = false;
  std::thread killer([&] {
    if (!WaitForRequest(peer, 5000)) return;
    Sleep(c.killAfterMs);
    killed = Terminate(peer.processId());
  });
  ResultCapture capture;
  const DWORD start = GetTickCount();
  const int32_t result = Library().Call(kFindA, CapturingSlots(capture, "query", c.timeout));
  const DWORD elapsed = Since(start);
  killer.join();

  EXPECT_TRUE(killed);
  EXPECT_EQ(result, c.result);
  EXPECT_GE(elapsed, c.minMs);
  EXPECT_LT(elapsed, c.maxMs);
  ASSERT_EQ(capture.calls.size(), c.callback ? 1u : 0u);
  if (c.callback) {
    EXPECT_TRUE(capture.calls[0].itemsNull);
    EXPECT_EQ(capture.calls[0].itemCount, 0);
    EXPECT_EQ(capture.calls[0].total, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, KillTest, testing::ValuesIn(kKillCases),
                         [](const testing::TestParamInfo<KillCase>& test) { return test.param.label; });

// The call names its endpoint after it has found the service and before it
// sends; a hook on that naming closes the service's window at exactly that
// point.
HWND gServiceToClose = nullptr;

LRESULT CALLBACK CloseServiceOnNaming(int code, WPARAM wParam, LPARAM lParam) {
  const auto& message = *reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && gServiceToClose && message.message == WM_SETTEXT && message.lParam) {
    std::string ownPrefix = kClientNamePrefix;
    ownPrefix += std::to_string(GetCurrentProcessId());
    if (std::string(reinterpret_cast<const char*>(message.lParam)).starts_with(ownPrefix)) {
      SendMessageTimeoutA(gServiceToClose, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, nullptr);
      gServiceToClose = nullptr;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(SearchTest, ServiceWindowGoneBeforeTheSendIsNotDelivered) {
  ScriptedPeer peer({.reply = R"({"count":1,"results":[{"FileName":"never"}]})"});
  gServiceToClose = peer.window();
  const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &CloseServiceOnNaming, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ResultCapture capture;
  const int32_t result = Library().Call(kFindA, CapturingSlots(capture, "query", 2000));
  UnhookWindowsHookEx(hook);

  EXPECT_EQ(gServiceToClose, nullptr) << "the call never named its endpoint";
  EXPECT_FALSE(IsWindow(peer.window()));
  EXPECT_EQ(result, 3);
  EXPECT_TRUE(capture.calls.empty());
  EXPECT_TRUE(peer.Requests().empty());
}

// Each reply names the endpoint it was meant for. The first call gives up
// long before its reply is sent; the second call is still waiting when that
// late reply goes out and must keep waiting for its own.
TEST_F(SearchTest, ReplyAfterTheTimeLimitDoesNotReachTheNextCall) {
  ScriptedPeer peer({.reply = R"({"count":1,"results":[{"FileName":"%REQUESTER%"}]})", .replyDelayMs = 1500});
  ResultCapture first, second;
  EXPECT_EQ(Library().Call(kFindA, CapturingSlots(first, "query", 300)), 1);
  const DWORD start = GetTickCount();
  EXPECT_EQ(Library().Call(kFindA, CapturingSlots(second, "query", 10000)), 0);
  EXPECT_GE(Since(start), 1000u) << "the second call ended before its own reply was due";

  const auto requests = peer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].requesterTitle, requests[1].requesterTitle);
  ASSERT_EQ(first.calls.size(), 1u);
  EXPECT_EQ(first.calls[0].itemCount, 0);
  ASSERT_EQ(second.calls.size(), 1u);
  EXPECT_EQ(second.calls[0].ansiNames, std::vector<std::string>{requests[1].requesterTitle});
}

}  // namespace
}  // namespace zelvan::test
