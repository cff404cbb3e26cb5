// Searches made where a host's own message handling puts them: inside a
// message that another thread or program sent, around a message loop that a
// handler of the host's runs while the search waits, and under a creation
// hook that sends to another thread which is starting a search of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

const char kTwoNames[] = R"({"count":2,"results":[{"FileName":"first"},{"FileName":"second"}]})";
const std::vector<std::string> kNames{"first", "second"};
constexpr DWORD kTimeout = 10000;  // ms; a search that gets its reply needs a small part of it
constexpr UINT kActNow = WM_APP + 40;
constexpr uint32_t kSearchNowTag = 0x5EA4C;  // a frame of another program that asks the host to search

// A window of the host: the handler answers what it takes, the default
// procedure the rest.
class HostWindow {
 public:
  using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;

  explicit HostWindow(Handler handler) : handler_(std::move(handler)) {
    static const ATOM registered = [] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = Procedure;
      windowClass.hInstance = GetModuleHandleA(nullptr);
      windowClass.lpszClassName = "SearchHandlerHost";
      return RegisterClassA(&windowClass);
    }();
    if (!registered) return;
    window_.reset(CreateWindowExA(0, "SearchHandlerHost", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr));
    SetWindowLongPtrA(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  HWND get() const { return window_.get(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA))) {
      if (const std::optional<LRESULT> answer = self->handler_(message, wParam, lParam)) return *answer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  Handler handler_;
  UniqueWindow window_;
};

// Handles what other threads and processes send to this thread's windows,
// taking nothing posted, until done() holds; false after timeoutMs.
bool HandleSentUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  for (const DWORD start = GetTickCount(); !done();) {
    if (Since(start) > timeoutMs) return false;
    MSG none;
    PeekMessageA(&none, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
  }
  return true;
}

struct TimedSearch {
  bool ran = false;
  bool insideSentMessage = false;
  int32_t result = -1;
  DWORD took = 0;
  ResultCapture capture;

  void Run() {
    ran = true;
    insideSentMessage = InSendMessage() != FALSE;
    const DWORD start = GetTickCount();
    result = Library().Call(kFindA, CapturingSlots(capture, "query", kTimeout));
    took = Since(start);
  }
};

void ExpectTheNamesWellInTime(const TimedSearch& search) {
  EXPECT_EQ(search.result, 0) << "1: the reply was dropped and the search ran into its time limit";
  EXPECT_LT(search.took, kTimeout / 2);
  ASSERT_EQ(search.capture.calls.size(), 1u);
  EXPECT_EQ(search.capture.calls[0].ansiNames, kNames);
  EXPECT_EQ(search.capture.calls[0].total, 2);
}

// The commonest pattern of a GUI program: a worker thread sends to the window
// thread, which searches while it handles the message. And a host that
// searches in answer to another program's WM_COPYDATA.
struct SenderCase {
  const char* label;
  bool fromProgram;
};

const SenderCase kSenders[] = {{"AnotherThreadsSendMessage", false}, {"AnotherProgramsCopyData", true}};

class SearchInsideSentMessage : public SearchTest, public testing::WithParamInterface<SenderCase> {};

TEST_P(SearchInsideSentMessage, GetsItsReply) {
  ScriptedPeer peer({.reply = kTwoNames});
  TimedSearch search;
  bool programReplied = false;
  HostWindow host([&](UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    const auto* frame = message == WM_COPYDATA ? reinterpret_cast<const COPYDATASTRUCT*>(lParam) : nullptr;
    if (frame && frame->dwData == kCommDataTag) {
      programReplied = true;  // what the program sends last
      return 1;
    }
    if (message != kActNow && !(frame && frame->dwData == kSearchNowTag)) return std::nullopt;
    if (!search.ran) search.Run();
    return 1;
  });
  ASSERT_TRUE(host.get());
  std::optional<ScriptedPeer> program;
  std::thread worker;
  if (GetParam().fromProgram) {
    // Written to, the program has a process of its own send the host the
    // frame that asks for a search.
    program.emplace(PeerScript{
        .reply = "x", .name = "SearchAskingProgram", .stranger = "search now", .strangerTag = kSearchNowTag});
    char byte = 'x';
    COPYDATASTRUCT frame{kCommDataTag, 1, &byte};
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(program->window(), WM_COPYDATA, reinterpret_cast<WPARAM>(host.get()),
                                    reinterpret_cast<LPARAM>(&frame), SMTO_NORMAL, 5000, &answer));
  } else {
    worker = std::thread([&] {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(host.get(), kActNow, 0, 0, SMTO_NORMAL, 3 * kTimeout, &answer);
    });
  }
  const bool searched =
      HandleSentUntil([&] { return search.result != -1 && (programReplied || !GetParam().fromProgram); }, 3 * kTimeout);
  if (worker.joinable()) worker.join();

  ASSERT_TRUE(searched) << "the host was never asked to search, or the program never finished";
  EXPECT_TRUE(search.insideSentMessage);
  ExpectTheNamesWellInTime(search);
}

INSTANTIATE_TEST_SUITE_P(Senders, SearchInsideSentMessage, testing::ValuesIn(kSenders),
                         [](const testing::TestParamInfo<SenderCase>& test) { return test.param.label; });

// While the search waits, another thread sends to a window of the host whose
// handler runs a message loop of its own, as a dialog or a menu does, and
// closes it once the reply's kCommDataMessage has gone by. The reply came to the
// search through that loop.
TEST_F(SearchTest, ReplyDispatchedByAHostsModalLoopEndsTheWait) {
  ScriptedPeer peer({.reply = kTwoNames, .replyDelayMs = 300});
  bool loopRan = false;
  int replyMessagesInLoop = 0;
  HostWindow host([&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != kActNow) return std::nullopt;
    loopRan = true;
    for (const DWORD start = GetTickCount(); replyMessagesInLoop == 0 && Since(start) < kTimeout / 2;) {
      MSG taken;
      while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        if (taken.message == kCommDataMessage) ++replyMessagesInLoop;
        DispatchMessageA(&taken);
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return 0;
  });
  ASSERT_TRUE(host.get());
  std::thread worker([&] {
    // Named just before its request goes out; the reply follows 300 ms later.
    if (!WaitForNamedEndpoint(5000)) return;
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(host.get(), kActNow, 0, 0, SMTO_NORMAL, 3 * kTimeout, &answer);
  });
  TimedSearch search;
  search.Run();
  worker.join();

  EXPECT_TRUE(loopRan);
  EXPECT_EQ(replyMessagesInLoop, 1) << "the reply did not come through the host's loop";
  ExpectTheNamesWellInTime(search);
}

// A creation hook of the host's that sends to another thread of the host,
// which is itself starting a search: neither thread may wait for the other.
struct CreationHook {
  static inline bool armed = false;
  static inline HWND otherThreadsWindow = nullptr;
  static inline HANDLE startOther = nullptr;
  static inline bool answered = false;
  static inline DWORD sendTook = 0;

  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    char className[64] = {};
    if (code == HCBT_CREATEWND && armed && GetClassNameA(reinterpret_cast<HWND>(wParam), className, sizeof className) &&
        std::string(className) == kEndpointWindowClass) {
      armed = false;
      SetEvent(startOther);
      Sleep(100);  // lets the other thread reach the making of its own endpoint
      const DWORD start = GetTickCount();
      DWORD_PTR answer = 0;
      answered = SendMessageTimeoutA(otherThreadsWindow, kActNow, 0, 0, SMTO_NORMAL, 5000, &answer) != 0;
      sendTook = Since(start);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
};

TEST_F(SearchTest, CreationHookThatSendsToAThreadStartingASearch) {
  // The reply comes late enough that the other search is still waiting when
  // the hook sends.
  ScriptedPeer peer({.reply = kTwoNames, .replyDelayMs = 500});
  const UniqueKernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const UniqueKernelHandle start(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  CreationHook::otherThreadsWindow = nullptr;
  CreationHook::startOther = start.get();
  CreationHook::answered = false;
  std::atomic<bool> hookDone{false};
  TimedSearch other;
  int otherAnswered = 0;
  std::thread otherThread([&] {
    HostWindow window([&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message != kActNow) return std::nullopt;
      ++otherAnswered;
      return 0;
    });
    CreationHook::otherThreadsWindow = window.get();
    SetEvent(ready.get());
    if (WaitForSingleObject(start.get(), 20000) != WAIT_OBJECT_0) return;
    other.Run();
    // Its search may end before the hook has sent.
    HandleSentUntil([&] { return hookDone.load(); }, 3 * kTimeout);
  });
  ASSERT_EQ(WaitForSingleObject(ready.get(), 20000), WAIT_OBJECT_0);
  const HHOOK hook = SetWindowsHookExA(WH_CBT, &CreationHook::OnCbt, nullptr, GetCurrentThreadId());
  CreationHook::armed = hook != nullptr;
  TimedSearch search;
  search.Run();
  UnhookWindowsHookEx(hook);
  hookDone = true;
  SetEvent(start.get());  // in case the hook never ran
  otherThread.join();

  EXPECT_FALSE(CreationHook::armed) << "the hook never ran";
  EXPECT_TRUE(CreationHook::answered);
  EXPECT_LT(CreationHook::sendTook, 1000u) << "ms the hook's send took";
  EXPECT_EQ(otherAnswered, 1);
  {
    SCOPED_TRACE("the search whose creation ran the hook");
    ExpectTheNamesWellInTime(search);
  }
  {
    SCOPED_TRACE("the other thread's search");
    ExpectTheNamesWellInTime(other);
  }
}

}  // namespace
}  // namespace zelvan::test
