// A reply of 64 MB: every name arrives as sent, or the call reports 99 because
// memory ran out; it never crashes and never hands over a partial list.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

constexpr size_t kReplyBytes = size_t{64} << 20;
constexpr UINT kSendReply = WM_APP + 1;

std::string Name(int32_t i) {
  std::string name = "big/" + std::to_string(i) + "-";
  name.resize(96, static_cast<char>('a' + i % 26));
  return name;
}

struct Reply {
  std::string text;
  int32_t names = 0;
};

Reply LargeReply() {
  Reply reply;
  std::string results;
  while (results.size() < kReplyBytes) {
    results += std::string(reply.names ? "," : "") + "{\"FileName\":\"" + Name(reply.names) + "\"}";
    ++reply.names;
  }
  reply.text = "{\"count\":" + std::to_string(reply.names) + ",\"results\":[" + results + "]}";
  return reply;
}

// A search endpoint on a thread of this process. Wine carries at most about
// 2 MB in one WM_COPYDATA between processes, so a reply this large can only
// come from inside the process; the call's own handling is the same.
class InProcessService {
 public:
  explicit InProcessService(std::string reply) : reply_(std::move(reply)), thread_([this] { Run(); }) {
    for (const DWORD start = GetTickCount();
         !FindWindowA(kEndpointWindowClass, SERVER_WINDOW_NAME) && Since(start) < 10000;)
      Sleep(5);
  }
  ~InProcessService() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<InProcessService*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData == COMM_DATA_TAG) {
      // Answered first: the requester waits for this acknowledgement.
      PostMessageA(window, kSendReply, wParam, 0);
      return 1;
    }
    if (message == kSendReply) {
      COPYDATASTRUCT frame{COMM_DATA_TAG, static_cast<DWORD>(self->reply_.size()), self->reply_.data()};
      SendMessageTimeoutA(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                          reinterpret_cast<LPARAM>(&frame), SMTO_NORMAL, 60000, nullptr);
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  void Run() {
    threadId_ = GetCurrentThreadId();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kEndpointWindowClass;
    RegisterClassA(&windowClass);
    const UniqueWindow window(CreateWindowExA(0, kEndpointWindowClass, SERVER_WINDOW_NAME, WS_POPUP, 0, 0, 0, 0,
                                              nullptr, nullptr, windowClass.hInstance, nullptr));
    SetWindowLongPtrA(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  }

  std::string reply_;
  std::atomic<DWORD> threadId_ = 0;
  std::thread thread_;
};

struct Check {
  int calls = 0;
  bool itemsNull = true;
  int32_t itemCount = 0, total = 0;
  // -1 when every name was the one sent at its place.
  int32_t firstWrongName = -1;

  static void __stdcall Callback(void* userData, void** items, int32_t itemCount, int32_t total, int32_t) {
    auto& check = *static_cast<Check*>(userData);
    ++check.calls;
    check.itemsNull = items == nullptr;
    check.itemCount = itemCount;
    check.total = total;
    for (int32_t i = 0; items && i < itemCount && check.firstWrongName < 0; ++i) {
      if (static_cast<const char*>(items[i]) != Name(i)) check.firstWrongName = i;
    }
  }
};

TEST_F(SearchTest, SixtyFourMegabyteReplyIsDeliveredWhole) {
  Reply reply = LargeReply();
  const size_t replyBytes = reply.text.size();
  ASSERT_GE(replyBytes, kReplyBytes);
  const InProcessService service(std::move(reply.text));
  Check check;
  SearchSlots slots;
  slots.queryStr = "big";
  slots.callback = &Check::Callback;
  slots.userData = &check;
  slots.timeout = 60000;

  const DWORD start = GetTickCount();
  const int32_t result = Library().Call({"FindA", 2, TextForm::Ansi, false}, slots);
  std::printf("%zu-byte reply, %d names: result %d after %lu ms\n", replyBytes, reply.names, result,
              static_cast<unsigned long>(Since(start)));

  if (result == 99) {
    EXPECT_EQ(check.calls, 0) << "memory ran out, yet part of the list was handed over";
    return;
  }
  ASSERT_EQ(result, 0);
  ASSERT_EQ(check.calls, 1);
  EXPECT_FALSE(check.itemsNull);
  EXPECT_EQ(check.itemCount, reply.names);
  EXPECT_EQ(check.total, reply.names);
  EXPECT_EQ(check.firstWrongName, -1);
}

}  // namespace
}  // namespace zelvan::test
