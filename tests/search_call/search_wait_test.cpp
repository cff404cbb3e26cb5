// How a search waits for its reply: asleep rather than spinning, yet handling
// what other threads and processes send to the thread's windows, leaving the
// thread's other messages queued, and ending neither early nor late.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/import_patch.h"

namespace zelvan::test {
namespace {

constexpr char kOtherTitle[] = "SearchWaitOtherWindow";
constexpr char kOtherClass[] = "SearchWaitOtherClass";
constexpr UINT kPosted = WM_APP + 20, kForThread = WM_APP + 21, kSentByThread = WM_APP + 22;
constexpr LRESULT kHandledAnswer = 42;

// A window of the searching thread besides the search's own: counts the
// posted messages dispatched to it and notes each sent message it handles.
class OtherWindow {
 public:
  struct Handled {
    UINT message;
    WPARAM wParam;
    DWORD tick;
  };

  OtherWindow() {
    static const ATOM registered = [] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = Procedure;
      windowClass.hInstance = GetModuleHandleA(nullptr);
      windowClass.lpszClassName = kOtherClass;
      return RegisterClassA(&windowClass);
    }();
    if (!registered) return;
    window_.reset(CreateWindowExA(0, kOtherClass, kOtherTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr));
    SetWindowLongPtrA(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  HWND get() const { return window_.get(); }
  int dispatched = 0;
  std::vector<Handled> handled;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<OtherWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == kPosted) {
      ++self->dispatched;
      return 0;
    }
    if (self && (message == kSentByPeer || message == kSentByThread)) {
      self->handled.push_back({message, wParam, GetTickCount()});
      return kHandledAnswer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  UniqueWindow window_;
};

double ThreadProcessorMs() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e4;
}

// Removes and counts the queued messages of one number; window -1 means
// messages posted to the thread itself.
int Drain(HWND window, UINT message) {
  MSG taken;
  int count = 0;
  while (PeekMessageA(&taken, window, message, message, PM_REMOVE)) ++count;
  return count;
}

// Over a 2 s wait for a reply that never comes, unless one is scripted: a
// search that ends with its reply leaves the queue as untouched as one that
// runs out of time.
struct QueueCase {
  const char* label;
  int postedBefore;        // to the other window, before the search
  bool threadMessage;      // one posted to the thread itself, before the search
  bool postEvery10Ms;      // another thread posts to the other window all along
  DWORD replyDelayMs = 0;  // 0: no reply
};

const QueueCase kQueueCases[] = {
    {"NothingElseQueued", 0, false, false},
    {"MessagesForOtherWindowsQueued", 5, true, false},
    {"MessagesForOtherWindowsQueuedUntilTheReply", 1, true, false, 100},
    {"AnotherThreadKeepsPosting", 0, false, true},
};

class IdleWait : public SearchTest, public testing::WithParamInterface<QueueCase> {};

TEST_P(IdleWait, TakesNoProcessorAndLeavesOtherMessagesQueued) {
  const QueueCase& c = GetParam();
  const bool replies = c.replyDelayMs != 0;
  ScriptedPeer peer({.reply = R"({"count":1,"results":[{"FileName":"real"}]})",
                     .neverReply = !replies,
                     .replyDelayMs = c.replyDelayMs});
  OtherWindow other;
  ASSERT_TRUE(other.get());
  for (int i = 0; i < c.postedBefore; ++i) ASSERT_TRUE(PostMessageA(other.get(), kPosted, i, 0));
  if (c.threadMessage) {
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), kForThread, 0, 0));
  }
  std::atomic<bool> stop{false};
  std::atomic<int> postedDuring{0};
  std::thread poster;
  if (c.postEvery10Ms) {
    poster = std::thread([&] {
      while (!stop) {
        if (PostMessageA(other.get(), kPosted, 0, 0)) ++postedDuring;
        Sleep(10);
      }
    });
  }

  ResultCapture capture;
  const double before = ThreadProcessorMs();
  const int32_t result = Library().Call(kFindA, CapturingSlots(capture, "query", 2000));
  const double used = ThreadProcessorMs() - before;
  stop = true;
  if (poster.joinable()) poster.join();

  EXPECT_EQ(result, replies ? 0 : 1);
  // A wait that spun would use about all of the 2 s time-out.
  EXPECT_LE(used, 500.0) << "ms of processor on the calling thread over the wait";
  if (c.postEvery10Ms) {
    EXPECT_GT(postedDuring, 50) << "the other thread hardly posted during the wait";
  }
  EXPECT_EQ(other.dispatched, 0);
  EXPECT_EQ(Drain(other.get(), kPosted), c.postedBefore + postedDuring);
  EXPECT_EQ(Drain(reinterpret_cast<HWND>(-1), kForThread), c.threadMessage ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Queues, IdleWait, testing::ValuesIn(kQueueCases),
                         [](const testing::TestParamInfo<QueueCase>& test) { return test.param.label; });

// A message sent to the thread's other window 300 ms into a 2 s wait.
struct SenderCase {
  const char* label;
  bool fromProcess;  // the peer sends it; else another thread of ours
};

const SenderCase kSenders[] = {{"FromAnotherThread", false}, {"FromAnotherProcess", true}};

class SentDuringWait : public SearchTest, public testing::WithParamInterface<SenderCase> {};

TEST_P(SentDuringWait, IsHandledAtOnce) {
  constexpr DWORD kSendDelay = 300;
  const bool fromProcess = GetParam().fromProcess;
  OtherWindow other;
  ASSERT_TRUE(other.get());
  PeerScript script{.neverReply = true};
  if (fromProcess) {
    script.sendTo = kOtherTitle;
    script.sendDelayMs = kSendDelay;
  }
  ScriptedPeer peer(script);
  DWORD senderThread = 0;
  DWORD_PTR answer = 0;
  bool answered = false;
  std::thread sender;
  if (!fromProcess) {
    sender = std::thread([&] {
      senderThread = GetCurrentThreadId();
      Sleep(kSendDelay);
      answered =
          SendMessageTimeoutA(other.get(), kSentByThread, GetCurrentThreadId(), 0, SMTO_NORMAL, 5000, &answer) != 0;
    });
  }

  ResultCapture capture;
  const DWORD start = GetTickCount();
  const int32_t result = Library().Call(kFindA, CapturingSlots(capture, "query", 2000));
  const DWORD took = Since(start);
  if (sender.joinable()) sender.join();

  EXPECT_EQ(result, 1);
  EXPECT_GT(took, 2000u);
  ASSERT_EQ(other.handled.size(), 1u);
  const OtherWindow::Handled& handled = other.handled[0];
  EXPECT_EQ(handled.message, fromProcess ? kSentByPeer : kSentByThread);
  EXPECT_EQ(handled.wParam, fromProcess ? peer.processId() : senderThread);
  // Handled when it came, not when the time limit woke the search.
  EXPECT_LT(handled.tick - start, kSendDelay + 1000);
  if (!fromProcess) {
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(kHandledAnswer));
  }
}

INSTANTIATE_TEST_SUITE_P(Senders, SentDuringWait, testing::ValuesIn(kSenders),
                         [](const testing::TestParamInfo<SenderCase>& test) { return test.param.label; });

// The wait for a launched application's window sleeps as the wait for the
// reply does: it handles a message another thread sends while it lasts and
// leaves the thread's posted messages queued. The launched program here only
// notes its start and never brings a window up.
TEST_F(SearchTest, WaitForALaunchedApplicationSleepsAsTheReplyWaitDoes) {
  constexpr DWORD kSendDelay = 300;
  constexpr DWORD kTimeout = 2000;
  const SearchLibrary library;
  library.dir().Copy(PeerProgram(), kApplicationFileName);
  OtherWindow other;
  ASSERT_TRUE(other.get());
  ASSERT_TRUE(PostMessageA(other.get(), kPosted, 0, 0));
  bool answered = false;
  std::thread sender([&] {
    Sleep(kSendDelay);
    answered = SendMessageTimeoutA(other.get(), kSentByThread, 0, 0, SMTO_NORMAL, 5000, nullptr) != 0;
  });

  ResultCapture capture;
  const DWORD start = GetTickCount();
  const double before = ThreadProcessorMs();
  const int32_t result = library.Call(kFindA, CapturingSlots(capture, "query", kTimeout));
  const double used = ThreadProcessorMs() - before;
  const DWORD took = Since(start);
  sender.join();

  EXPECT_EQ(result, 3);
  EXPECT_GT(took, kTimeout);
  EXPECT_TRUE(capture.calls.empty());
  // Looking for the window now and then costs a little; a wait that spun
  // would use the whole time limit.
  EXPECT_LE(used, 250.0) << "ms of processor on the calling thread over the 2 s wait";
  EXPECT_TRUE(answered);
  ASSERT_EQ(other.handled.size(), 1u);
  EXPECT_LT(other.handled[0].tick - start, kSendDelay + 1000);
  EXPECT_EQ(other.dispatched, 0);
  EXPECT_EQ(Drain(other.get(), kPosted), 1);
  // The launched program has noted its start and ended by now, so that its
  // folder can go.
  Sleep(500);
}

// Messages of the search's own window that are not the reply are all taken
// before the search sleeps: one left queued is no longer new and would not
// wake it, and the reply behind it would wait for the time limit.
TEST_F(SearchTest, OtherMessagesToTheEndpointDoNotDelayTheReply) {
  ScriptedPeer peer({.reply = R"({"count":1,"results":[{"FileName":"real"}]})", .replyDelayMs = 300});
  std::atomic<int> posted{0};
  std::thread poster([&posted] {
    const HWND endpoint = WaitForNamedEndpoint(5000);
    // A bare number as kCommDataMessage's record, as any program could post it.
    for (UINT message : {UINT{WM_APP + 30}, UINT{kCommDataMessage}, UINT{WM_APP + 31}}) {
      if (endpoint && PostMessageA(endpoint, message, 12345, 0)) ++posted;
    }
  });
  ResultCapture capture;
  const DWORD start = GetTickCount();
  const int32_t result = Library().Call(kFindA, CapturingSlots(capture, "query", 5000));
  const DWORD took = Since(start);
  poster.join();

  EXPECT_EQ(posted, 3);
  EXPECT_EQ(result, 0);
  EXPECT_LT(took, 2500u);
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"real"});
}

// The time limit is up once more than Timeout ms have passed since just
// before the send. Measured from before the call, a search can therefore never
// end at or before Timeout; beyond it, it may be late by a tick of the counter
// plus what the call does besides waiting (making its window, the peer's
// acknowledgement across processes), on a loaded machine.
TEST_F(SearchTest, TimeOutsEndNeitherEarlyNorLate) {
  constexpr DWORD kLateMs = 1500;
  struct TimeoutCase {
    uint32_t timeout;
    int repeats;
  };
  const TimeoutCase kTimeouts[] = {{0, 10}, {1, 10}, {200, 3}, {2000, 1}};
  ScriptedPeer peer({.neverReply = true});
  for (const TimeoutCase& c : kTimeouts) {
    for (int i = 0; i < c.repeats; ++i) {
      SCOPED_TRACE("Timeout " + std::to_string(c.timeout) + ", search " + std::to_string(i));
      ResultCapture capture;
      const DWORD start = GetTickCount();
      const int32_t result = Library().Call(kFindA, CapturingSlots(capture, "query", c.timeout));
      const DWORD took = Since(start);
      EXPECT_EQ(result, 1);
      EXPECT_GT(took, c.timeout);
      EXPECT_LE(took, c.timeout + kLateMs);
      EXPECT_EQ(capture.calls.size(), 1u);
    }
  }
}

// A slow acknowledgement uses up part of the time limit, so the wait after it
// is shorter: the reply, 400 ms after an acknowledgement that took 600 ms,
// comes after a 650 ms limit counted from before the send but within one
// counted from the acknowledgement. The result tells the two apart, and
// however slow the machine, the reply cannot come within the right limit.
TEST_F(SearchTest, TheTimeLimitCountsTheAcknowledgement) {
  constexpr uint32_t kTimeout = 650;
  ScriptedPeer peer(
      {.reply = R"({"count":1,"results":[{"FileName":"late"}]})", .ackDelayMs = 600, .replyDelayMs = 400});
  ResultCapture capture;
  const DWORD start = GetTickCount();
  const int32_t result = Library().Call(kFindA, CapturingSlots(capture, "query", kTimeout));
  const DWORD took = Since(start);

  EXPECT_EQ(result, 1) << "0: the limit was counted from the acknowledgement";
  EXPECT_GT(took, kTimeout);
  EXPECT_EQ(peer.Requests().size(), 1u);
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_TRUE(capture.calls[0].itemsNull);
  EXPECT_EQ(capture.calls[0].total, 0);
}

// Replies timed to arrive about when the time runs out: each search gets its
// own reply once, or a time-out with no files; a reply that came too late
// never reaches the search after it. The reply names the endpoint it answers.
TEST_F(SearchTest, ReplyAsTimeRunsOutIsTakenOnceOrTimesOut) {
  constexpr DWORD kReplyDelay = 40;
  ScriptedPeer peer({.reply = R"({"count":1,"results":[{"FileName":"%REQUESTER%"}]})", .replyDelayMs = kReplyDelay});
  std::vector<uint32_t> timeouts;
  for (uint32_t timeout = kReplyDelay - 6; timeout <= kReplyDelay + 18; ++timeout) timeouts.push_back(timeout);
  // Last, one with time to spare: a reply left over would reach it first.
  timeouts.push_back(2000);
  std::vector<ResultCapture> captures(timeouts.size());
  std::vector<int32_t> results;
  DWORD lastTook = 0;
  for (size_t i = 0; i < timeouts.size(); ++i) {
    const DWORD start = GetTickCount();
    results.push_back(Library().Call(kFindA, CapturingSlots(captures[i], "query", timeouts[i])));
    lastTook = Since(start);
  }

  const std::vector<RecordedRequest> requests = peer.Requests();
  ASSERT_EQ(requests.size(), timeouts.size());
  for (size_t i = 0; i < timeouts.size(); ++i) {
    SCOPED_TRACE("Timeout " + std::to_string(timeouts[i]) + ", search " + std::to_string(i));
    ASSERT_EQ(captures[i].calls.size(), 1u);
    const CallbackCall& call = captures[i].calls[0];
    if (results[i] == 0) {
      EXPECT_EQ(call.ansiNames, std::vector<std::string>{requests[i].requesterTitle});
      EXPECT_EQ(call.total, 1);
    } else {
      EXPECT_EQ(results[i], 1);
      EXPECT_TRUE(call.itemsNull);
      EXPECT_EQ(call.itemCount, 0);
      EXPECT_EQ(call.total, 0);
    }
  }
  EXPECT_EQ(results.back(), 0);
  // Its reply woke it: it did not sleep until its time limit.
  EXPECT_LT(lastTook, 1000u);
}

// The tick count as one copy of the library reads it, moved only by the
// waits that copy asks for, each by the length it asked (a wait of 0 by one
// tick, as the real counter moves on at last), and no wait sleeps: each step
// of the search's clock is one it took, however loaded the machine.
class FakeClock {
 public:
  FakeClock(HMODULE library, DWORD start)
      : now_(start),
        tick_(library, "kernel32.dll", "GetTickCount", reinterpret_cast<void*>(&Now)),
        wait_(library, "user32.dll", "MsgWaitForMultipleObjectsEx", reinterpret_cast<void*>(&Wait)) {
    active_ = this;
  }
  ~FakeClock() { active_ = nullptr; }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  DWORD now() const { return now_; }
  // The length of each wait asked for, in order.
  const std::vector<DWORD>& waits() const { return waits_; }

 private:
  static DWORD WINAPI Now() { return active_->now_; }
  // Whatever handles the wait is given, none is signalled.
  static DWORD WINAPI Wait(DWORD, const HANDLE*, DWORD ms, DWORD, DWORD) {
    active_->waits_.push_back(ms);
    active_->now_ += ms ? ms : 1;
    return WAIT_TIMEOUT;
  }

  static inline FakeClock* active_ = nullptr;
  DWORD now_;
  std::vector<DWORD> waits_;
  ImportPatch tick_;
  ImportPatch wait_;
};

// Each wait sleeps until the time limit is up at the latest, which is one
// tick past the limit: a wait asked for 0 ms while the search still waits
// returns at once, and the search spins on the processor until the counter
// moves, up to a tick of the system's clock (about 15.6 ms on Windows). The
// wait for the reply (no application reply comes) and the wait for a
// launched application's window (which never comes up), from a clock far
// from its wrap and from one that wraps during the wait.
struct LastTickCase {
  const char* label;
  bool launched;
  uint32_t timeout;
  DWORD clockStart;
  int32_t result;
};

constexpr DWORD kBeforeTheWrap = 0xFFFFFFFF - 2;

const LastTickCase kLastTicks[] = {
    {"ReplyZero", false, 0, 1000, 1},
    {"ReplyOne", false, 1, 1000, 1},
    {"Reply300", false, 300, 1000, 1},
    {"Reply300AcrossTheWrap", false, 300, kBeforeTheWrap, 1},
    {"WindowZero", true, 0, 1000, 3},
    {"Window25", true, 25, 1000, 3},
    {"Window25AcrossTheWrap", true, 25, kBeforeTheWrap, 3},
};

void PrintTo(const LastTickCase& c, std::ostream* os) { *os << c.label; }

class LastTick : public SearchTest, public testing::WithParamInterface<LastTickCase> {};

TEST_P(LastTick, NoWaitIsForZeroAndTheLastEndsTheLimit) {
  const LastTickCase& c = GetParam();
  const SearchLibrary library;
  std::unique_ptr<ScriptedPeer> peer;
  if (c.launched) {
    library.dir().Copy(PeerProgram(), kApplicationFileName);
  } else {
    peer = std::make_unique<ScriptedPeer>(PeerScript{.neverReply = true});
  }
  ResultCapture capture;
  int32_t result = 0;
  std::vector<DWORD> waits;
  DWORD ended = 0;
  {
    FakeClock clock(library.module(), c.clockStart);
    result = library.Call(kFindA, CapturingSlots(capture, "query", c.timeout));
    waits = clock.waits();
    ended = clock.now() - c.clockStart;
  }

  EXPECT_EQ(result, c.result);
  EXPECT_FALSE(waits.empty()) << "the search never waited";
  for (size_t i = 0; i < waits.size(); ++i) EXPECT_NE(waits[i], 0u) << "wait " << i << " of " << waits.size();
  EXPECT_EQ(ended, c.timeout + 1) << "the time limit is up once more than its milliseconds have passed";
  // Time for the launched program to note its start and end, so that its
  // folder can go.
  if (c.launched) Sleep(500);
}

INSTANTIATE_TEST_SUITE_P(Waits, LastTick, testing::ValuesIn(kLastTicks),
                         [](const testing::TestParamInfo<LastTickCase>& test) { return test.param.label; });

}  // namespace
}  // namespace zelvan::test
