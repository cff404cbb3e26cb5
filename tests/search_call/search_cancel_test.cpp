// FindExW's cancel event: it ends the search in each of its waits, at once
// and with no callback; signalled before the call, it lets nothing out; a
// reply that comes after it reaches no later search; and a handle that cannot
// be waited on fails the search rather than spinning or hanging.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/handles.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

constexpr char kOneName[] = R"({"count":1,"results":[{"FileName":"found"}]})";
// Far beyond every bound below: a search that ignored its event would take
// this long.
constexpr DWORD kLongTimeout = 30000;
// From SetEvent to the search's return, on a loaded machine under Wine.
constexpr DWORD kEndsWithinMs = 2000;

UniqueKernelHandle ManualResetEvent() { return UniqueKernelHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr)); }

// Signals event from a thread of its own once ready() holds, and notes when.
class CancelWhen {
 public:
  CancelWhen(HANDLE event, std::function<bool()> ready)
      : thread_([this, event, ready = std::move(ready)] {
          const DWORD start = GetTickCount();
          while (!ready() && Since(start) < kLongTimeout) Sleep(5);
          // Well inside the wait that ready() announces.
          Sleep(100);
          signalledAt_ = GetTickCount();
          SetEvent(event);
        }) {}
  ~CancelWhen() { Join(); }
  // When the event was signalled; joins first.
  DWORD SignalledAt() {
    Join();
    return signalledAt_;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  DWORD signalledAt_ = 0;
  std::thread thread_;
};

struct CancelledSearch {
  int32_t result;
  DWORD afterEventMs;  // from SetEvent to the search's return
};

CancelledSearch SearchCancelledWhen(const SearchLibrary& library, const SearchEntry& entry, ResultCapture& capture,
                                    const std::function<bool()>& ready) {
  const UniqueKernelHandle event = ManualResetEvent();
  SearchSlots slots = CapturingSlots(capture, u"query", kLongTimeout);
  slots.cancelEvent = event.get();
  CancelWhen cancel(event.get(), ready);
  const int32_t result = library.Call(entry, slots);
  const DWORD returnedAt = GetTickCount();
  return {result, returnedAt - cancel.SignalledAt()};
}

const SearchEntry kFindExWByOrdinal{"FindExW", 8, TextForm::Wide, true, true};

class EachFindExEntry : public SearchTest, public testing::WithParamInterface<SearchEntry> {};

// Against an application that takes the request and never answers.
TEST_P(EachFindExEntry, CancelDuringTheReplyWaitEndsItAtOnce) {
  ScriptedPeer peer({.neverReply = true});
  ResultCapture capture;
  const CancelledSearch search =
      SearchCancelledWhen(Library(), GetParam(), capture, [&peer] { return !peer.Requests().empty(); });
  EXPECT_EQ(search.result, FIND_CANCELLED);
  EXPECT_LT(search.afterEventMs, kEndsWithinMs);
  EXPECT_TRUE(capture.calls.empty());
  EXPECT_EQ(peer.Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Exports, EachFindExEntry, testing::Values(kFindExW, kFindExWByOrdinal),
                         [](const testing::TestParamInfo<SearchEntry>& info) { return EntryLabel(info.param); });

// The application holds the acknowledgement (short of the send's 1000 ms
// limit), then replies at once: the search ends as the send returns, and the
// reply that follows it is not handed on.
TEST_F(SearchTest, CancelDuringTheAcknowledgementEndsItAsTheSendReturns) {
  constexpr DWORD kAckDelay = 600;
  ScriptedPeer peer({.reply = kOneName, .ackDelayMs = kAckDelay});
  ResultCapture capture;
  const CancelledSearch search =
      SearchCancelledWhen(Library(), kFindExW, capture, [&peer] { return !peer.Requests().empty(); });
  EXPECT_EQ(search.result, FIND_CANCELLED);
  EXPECT_LT(search.afterEventMs, kAckDelay + kEndsWithinMs);
  EXPECT_TRUE(capture.calls.empty());
}

// The application beside the DLL is started but never brings its window up.
TEST_F(SearchTest, CancelDuringTheLaunchWaitEndsItAtOnce) {
  const SearchLibrary library;
  const std::string program = library.dir().Copy(PeerProgram(), "zelvan.exe");
  ResultCapture capture;
  const CancelledSearch search = SearchCancelledWhen(library, kFindExW, capture, [&program] {
    return GetFileAttributesA((program + ".launches").c_str()) != INVALID_FILE_ATTRIBUTES;
  });
  EXPECT_EQ(search.result, FIND_CANCELLED);
  EXPECT_LT(search.afterEventMs, kEndsWithinMs);
  EXPECT_TRUE(capture.calls.empty());
}

// Nothing sent to a running application, nothing started when none runs.
TEST_F(SearchTest, EventSignalledBeforeTheCallSendsAndStartsNothing) {
  const SearchLibrary library;
  const std::string program = library.dir().Copy(PeerProgram(), "zelvan.exe");
  const UniqueKernelHandle event = ManualResetEvent();
  SetEvent(event.get());
  for (const bool running : {true, false}) {
    std::optional<ScriptedPeer> peer;
    if (running) peer.emplace(PeerScript{.reply = kOneName});
    ResultCapture capture;
    SearchSlots slots = CapturingSlots(capture, u"query", kLongTimeout);
    slots.cancelEvent = event.get();
    const DWORD start = GetTickCount();
    EXPECT_EQ(library.Call(kFindExW, slots), FIND_CANCELLED) << "running " << running;
    EXPECT_LT(Since(start), kEndsWithinMs);
    EXPECT_TRUE(capture.calls.empty());
    if (peer) {
      EXPECT_TRUE(peer->Requests().empty());
    }
  }
  Sleep(1000);  // as long as a launch takes to be noted
  EXPECT_EQ(GetFileAttributesA((program + ".launches").c_str()), INVALID_FILE_ATTRIBUTES) << "launched";
}

// The application answers each request late, with the requester's own name:
// the first search is cancelled before its reply, the second gets its own.
TEST_F(SearchTest, AReplyAfterTheCancelReachesNoLaterSearch) {
  constexpr DWORD kReplyDelay = 1500;
  ScriptedPeer peer({.reply = R"({"count":1,"results":[{"FileName":"%REQUESTER%"}]})", .replyDelayMs = kReplyDelay});
  ResultCapture cancelled;
  const CancelledSearch first =
      SearchCancelledWhen(Library(), kFindExW, cancelled, [&peer] { return !peer.Requests().empty(); });
  ASSERT_EQ(first.result, FIND_CANCELLED);
  ResultCapture capture;
  capture.wide = true;
  EXPECT_EQ(Library().Call(kFindExW, CapturingSlots(capture, u"query", kLongTimeout)), FIND_OK);
  const std::vector<RecordedRequest> requests = peer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].AsciiNames(), std::vector<std::string>{requests[1].requesterTitle});
  EXPECT_NE(requests[0].requesterTitle, requests[1].requesterTitle);
  EXPECT_TRUE(cancelled.calls.empty());
}

// What the wait leaves of the thread's queue is what FindW's leaves: a
// message posted to another of its windows and one posted to the thread stay
// queued through a cancelled search.
TEST_F(SearchTest, ACancelledWaitLeavesTheThreadsMessagesQueued) {
  constexpr UINT kForWindow = WM_APP + 30, kForThread = WM_APP + 31;
  ScriptedPeer peer({.neverReply = true});
  const UniqueWindow other(
      CreateWindowExA(0, "STATIC", "CancelQueueWindow", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(other);
  ASSERT_TRUE(PostMessageA(other.get(), kForWindow, 1, 0));
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), kForThread, 2, 0));
  ResultCapture capture;
  EXPECT_EQ(SearchCancelledWhen(Library(), kFindExW, capture, [&peer] { return !peer.Requests().empty(); }).result,
            FIND_CANCELLED);
  MSG message;
  EXPECT_TRUE(PeekMessageA(&message, other.get(), kForWindow, kForWindow, PM_REMOVE));
  EXPECT_TRUE(PeekMessageA(&message, reinterpret_cast<HWND>(-1), kForThread, kForThread, PM_REMOVE));
}

// Any handle the thread can wait on cancels as its state says; one that
// cannot be waited on fails the search at once rather than spinning or
// hanging in a wait that never works.
struct HandleCase {
  const char* label;
  HANDLE (*make)();
  int32_t result;
  bool sends;
  bool close = true;  // false: the value is no handle of ours by the call
};

HANDLE SignalledAutoResetEvent() { return CreateEventA(nullptr, FALSE, TRUE, nullptr); }

// Fires while the search waits for its reply.
HANDLE TimerDueSoon() {
  const HANDLE timer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
  LARGE_INTEGER due;
  due.QuadPart = -500 * 10000LL;  // 500 ms from now
  SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
  return timer;
}

// A handle, but of nothing a thread can wait on.
HANDLE FileMapping() { return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr); }

// A value that was a handle until just before the call.
HANDLE ClosedHandle() {
  const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(event);
  return event;
}

const HandleCase kHandleCases[] = {
    {"SignalledAutoResetEvent", SignalledAutoResetEvent, FIND_CANCELLED, false},
    {"WaitableTimer", TimerDueSoon, FIND_CANCELLED, true},
    {"FileMapping", FileMapping, FIND_FAILED, false},
    {"ClosedHandle", ClosedHandle, FIND_FAILED, false, false},
};

class CancelHandle : public SearchTest, public testing::WithParamInterface<HandleCase> {};

TEST_P(CancelHandle, EndsTheSearchAsItsStateSays) {
  const HandleCase& c = GetParam();
  ScriptedPeer peer({.neverReply = true});
  const HANDLE handle = c.make();
  ASSERT_NE(handle, nullptr);
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture, u"query", kLongTimeout);
  slots.cancelEvent = handle;
  const DWORD start = GetTickCount();
  EXPECT_EQ(Library().Call(kFindExW, slots), c.result);
  EXPECT_LT(Since(start), kEndsWithinMs + 500);
  EXPECT_TRUE(capture.calls.empty());
  EXPECT_EQ(peer.Requests().size(), c.sends ? 1u : 0u);
  if (c.close) CloseHandle(handle);
}

INSTANTIATE_TEST_SUITE_P(Handles, CancelHandle, testing::ValuesIn(kHandleCases),
                         [](const testing::TestParamInfo<HandleCase>& info) { return info.param.label; });

}  // namespace
}  // namespace zelvan::test
