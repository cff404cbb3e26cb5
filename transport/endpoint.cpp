#include "transport/endpoint.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "transport/copy_data_filter.h"

namespace zelvan {

namespace {

constexpr int kTitleBuffer = 260;  // titles and class names: at most 259 characters

// Read without WM_GETTEXT: a sender window of another thread of this process
// that has stopped handling messages would otherwise hang the delivery.
std::string TitleOf(HWND window) {
  wchar_t wide[kTitleBuffer];
  const int length = InternalGetWindowText(window, wide, kTitleBuffer);
  if (length <= 0) return {};
  char narrow[kTitleBuffer * 2];
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, length, narrow, sizeof narrow, nullptr, nullptr);
  std::string title(narrow, bytes > 0 ? bytes : 0);
  return title.substr(0, std::min(title.find('\0'), static_cast<size_t>(kTitleBuffer - 1)));
}

}  // namespace

Endpoint::Endpoint() : window_(*this) {
  char className[kTitleBuffer];
  const int length = GetClassNameA(Handle(), className, kTitleBuffer);
  peerClass_.assign(className, length > 0 ? length : 0);
  // The title already follows the name: the window is made with the empty
  // title, and the name is still empty.
  LetCopyDataIn(Handle());
}

Endpoint::~Endpoint() = default;

void Endpoint::SetName(const std::string& name) {
  name_ = name;
  SetWindowTextA(Handle(), name_.c_str());
}

// A window that FindWindowA returns existed when it was found; asking again
// whether it exists could be outdated just as soon, and costs a round trip to
// the window manager's server. A window gone before the send fails the send,
// unless another window has its name by then.
bool Endpoint::IsPeerPresent(const std::string& name) const {
  found_ = FindWindowA(peerClass_.c_str(), name.c_str());
  foundName_ = name;
  return found_ != nullptr;
}

bool Endpoint::SendBuffer(const std::string& name, const void* data, uint32_t size) {
  const HWND found = std::exchange(found_, nullptr);
  if (name.empty()) return false;
  COPYDATASTRUCT frame{kCommDataTag, size, const_cast<void*>(data)};
  const auto send = [&](HWND peer) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(Handle()), reinterpret_cast<LPARAM>(&frame),
                               SMTO_BLOCK, kAcknowledgementLimitMs, &answer) != 0 &&
           answer != 0;
  };
  if (found && name == foundName_) {
    if (send(found)) return true;
    // The window's own refusal or time-out stands. A window gone since it was
    // found may have left its name to another one, which is looked up.
    if (IsWindow(found)) return false;
  }
  const HWND peer = FindWindowA(peerClass_.c_str(), name.c_str());
  return peer && send(peer);
}

bool Endpoint::SendText(const std::string& name, std::string_view text) {
  return SendBuffer(name, text.empty() ? nullptr : text.data(), static_cast<uint32_t>(text.size()));
}

bool Endpoint::Dispatch(const MSG& msg) {
  const uint64_t before = taken_;
  DispatchMessageA(&msg);
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return taken_ != before;
}

bool Endpoint::Delivered() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return delivered_;
}

LRESULT Endpoint::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_COPYDATA:
      if (!lParam) return 0;  // no frame at all
      return Receive(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case kCommDataMessage:
      // Sent or posted alike, the key alone decides: any program can post
      // this message too, so a send with a live key is no further risk.
      // Delivered() tells a waiting search however it came.
      Deliver(wParam);
      return 0;
  }
  return DefWindowProcA(Handle(), message, wParam, lParam);
}

// Copies the payload out at once and answers, so that the sender is released
// before anything else is done with the data.
LRESULT Endpoint::Receive(HWND sender, const COPYDATASTRUCT& frame) noexcept {
  if (frame.dwData != kCommDataTag) return 1;  // acknowledged and dropped
  const uint32_t length = frame.cbData;
  if (length > 0 && !frame.lpData) return 0;
  WPARAM key = 0;
  try {
    // Unlike an acknowledgement, 0 tells the sender the payload was not taken.
    const auto* data = static_cast<const uint8_t*>(frame.lpData);
    auto record = std::make_unique<CommRecord>(CommRecord{sender, length > 0 ? Bytes(data, data + length) : Bytes()});
    key = reinterpret_cast<WPARAM>(record.get());
    outstanding_.emplace(key, std::move(record));
  } catch (...) {
    return 0;
  }
  if (!PostMessageA(Handle(), kCommDataMessage, key, 0)) {
    outstanding_.erase(key);
    return 0;
  }
  return 1;
}

void Endpoint::Deliver(WPARAM key) noexcept {
  const auto found = outstanding_.find(key);
  if (found == outstanding_.end()) return;  // not ours: ignored, never dereferenced
  const std::unique_ptr<CommRecord> record = std::move(found->second);
  outstanding_.erase(found);
  ++taken_;
  if (!onData) return;
  try {
    // The payload moves on as Buf: a large reply is not copied again.
    onData(*this, TitleOf(record->sender), std::move(record->payload));
  } catch (...) {
    // Kept for Dispatch or Delivered: no exception may unwind through the
    // system's dispatch.
    failure_ = std::current_exception();
  }
  delivered_ = true;
}

}  // namespace zelvan
