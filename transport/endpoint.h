// Named endpoints that exchange byte payloads between processes on one
// desktop through hidden windows. An endpoint is addressed by its name, which
// is its window's title.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "contract/search_application.h"
#include "platform/util_window.h"
#include "transport/byte_encoding.h"

namespace zelvan {

// Belongs to the thread that creates it: only that thread's message retrieval
// delivers its payloads, and it must be destroyed on that thread.
class Endpoint : private WindowMessageHandler {
 public:
  // Throws std::system_error when the window cannot be made.
  Endpoint();
  ~Endpoint();
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  HWND Handle() const { return window_.get(); }
  // Class name of Handle(); peers are looked up in this class.
  const std::string& PeerClass() const { return peerClass_; }
  const std::string& Name() const { return name_; }
  // The title follows the name: it is how peers address the endpoint.
  void SetName(const std::string& name);

  // Every tagged payload is delivered, whoever sent it. from: the title, when
  // the payload is delivered, of the window the sender named (empty when it
  // has gone), at most 259 characters; the sender names that window itself,
  // so from is a label, not an identity. onData must not destroy the endpoint
  // it is called for.
  using DataHandler = std::function<void(Endpoint& sender, std::string from, Bytes buf)>;
  DataHandler onData;

  // An empty name looks for an endpoint whose title is empty.
  bool IsPeerPresent(const std::string& name) const;
  // True only when the peer took the payload within kAcknowledgementLimitMs.
  // The data need live only for the call.
  bool SendBuffer(const std::string& name, const void* data, uint32_t size);
  // The text's bytes as they stand: 8-bit text is its own payload.
  bool SendText(const std::string& name, std::string_view text);

  // DispatchMessageA, then rethrows a failure that onData raised (kept since
  // it was raised, also when someone else dispatched that message). True when
  // the message delivered one of this endpoint's payloads.
  bool Dispatch(const MSG& msg);
  // True once onData has been given a payload, whoever dispatched its
  // kCommDataMessage: Dispatch, a message loop of the host's, or a send. Rethrows
  // first a failure of onData that no Dispatch has reported yet.
  bool Delivered();

 private:
  LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept override;
  LRESULT Receive(HWND sender, const COPYDATASTRUCT& frame) noexcept;
  void Deliver(WPARAM record) noexcept;

  // What a WM_COPYDATA left for its kCommDataMessage: the sender's window and a
  // copy of the payload. Only this endpoint reads it, so it is kept in the
  // form onData takes rather than as a packed byte record.
  struct CommRecord {
    HWND sender;
    Bytes payload;
  };

  std::string name_;
  std::string peerClass_;
  // The window IsPeerPresent found last and the name it looked for, until
  // the next send: that send, as a rule made at once, takes the window rather
  // than asking the window manager again, a round trip to its server.
  mutable std::string foundName_;
  mutable HWND found_ = nullptr;
  // Records posted to ourselves and not yet handled. A kCommDataMessage is taken
  // only when its wParam is one of these: any program on the desktop can post
  // that message number to a top-level window, and its wParam is then just a
  // number that is never dereferenced. Records still queued die with us.
  std::unordered_map<WPARAM, std::unique_ptr<CommRecord>> outstanding_;
  std::exception_ptr failure_;
  uint64_t taken_ = 0;  // records taken, whether or not onData was bound
  bool delivered_ = false;
  // Declared last so that it goes first: no message reaches a half-destroyed
  // endpoint.
  UtilWindow window_;
};

}  // namespace zelvan
