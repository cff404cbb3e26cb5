#include "tests/faults/in_process_service.h"

#include "contract/search_application.h"
#include "platform/handles.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

constexpr UINT kSendReply = WM_APP + 1;

}  // namespace

InProcessService::InProcessService(std::string reply) : reply_(std::move(reply)), thread_([this] { Run(); }) {
  for (const DWORD start = GetTickCount();
       !FindWindowA(kEndpointWindowClass, kServerWindowName) && Since(start) < 10000;)
    Sleep(5);
}

InProcessService::~InProcessService() {
  while (!threadId_) Sleep(1);
  PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

std::vector<LRESULT> InProcessService::Answers(DWORD timeoutMs) const {
  for (const DWORD start = GetTickCount(); Since(start) < timeoutMs; Sleep(5)) {
    const std::lock_guard lock(mutex_);
    if (!answers_.empty()) break;
  }
  const std::lock_guard lock(mutex_);
  return answers_;
}

LRESULT CALLBACK InProcessService::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<InProcessService*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_COPYDATA && reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData == kCommDataTag) {
    // Answered first: the requester waits for this acknowledgement.
    PostMessageA(window, kSendReply, wParam, 0);
    return 1;
  }
  if (message == kSendReply) {
    COPYDATASTRUCT frame{kCommDataTag, static_cast<DWORD>(self->reply_.size()), self->reply_.data()};
    DWORD_PTR answer = 0;
    const bool sent = SendMessageTimeoutA(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                                          reinterpret_cast<LPARAM>(&frame), SMTO_NORMAL, 60000, &answer) != 0;
    const std::lock_guard lock(self->mutex_);
    self->answers_.push_back(sent ? static_cast<LRESULT>(answer) : -1);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void InProcessService::Run() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kEndpointWindowClass;
  RegisterClassA(&windowClass);  // already there for a second service of the program
  const UniqueWindow window(CreateWindowExA(0, kEndpointWindowClass, kServerWindowName, WS_POPUP, 0, 0, 0, 0, nullptr,
                                            nullptr, windowClass.hInstance, nullptr));
  SetWindowLongPtrA(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The queue exists once the thread has made a window: WM_QUIT can be posted from here on.
  threadId_ = GetCurrentThreadId();
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}

}  // namespace zelvan::test
