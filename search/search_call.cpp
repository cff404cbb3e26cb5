#include "search/search_call.h"

#include <windows.h>

#include <string>

#include "contract/search_application.h"
#include "platform/ansi_text.h"
#include "search/comm_receiver.h"
#include "search/deliver_results.h"
#include "search/endpoint_wait.h"
#include "search/search_messages.h"
#include "service/launch.h"
#include "transport/endpoint.h"

namespace zelvan {
namespace {

// Nothing tells a thread that another process's window has come up, so the
// wait for it looks again this often.
constexpr DWORD kWindowPollMs = 10;

std::string EndpointName(HWND window) {
  std::string name = kClientNamePrefix;
  name += std::to_string(GetCurrentProcessId());
  name += std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
  return name;
}

// Names the endpoint, which is how the application addresses its reply, and
// sends the request once the application's window is there: at once when it
// was there before, else when the launched application has brought it up
// within the limit.
bool SendRequest(TCommunicator& endpoint, const SearchRequest& request, bool launched, const TimeLimit& limit) {
  endpoint.SetName(EndpointName(endpoint.Handle()));
  const bool present = !launched || WaitOnEndpoint(endpoint, limit, kWindowPollMs,
                                                   [&endpoint] { return endpoint.IsPeerPresent(SERVER_WINDOW_NAME); });
  return present && endpoint.SendText(SERVER_WINDOW_NAME, Utf16ToAnsi(WriteSearchRequest(request)));
}

int32_t Search(const SearchArguments& arguments) {
  // Taken before a launch: the launched application's start counts against
  // the host's time limit like a slow acknowledgement does.
  const TimeLimit limit{GetTickCount(), arguments.Timeout, arguments.CancelEvent};
  // Cancelled before it began: no window, no launch, nothing sent.
  ThrowIfCancelled(limit);
  TCommReceiver receiver;
  TCommunicator endpoint(nullptr);
  // The first payload to arrive is the reply, whichever window sent it: a
  // WM_COPYDATA names its sender only by a wParam the sender chooses, so no
  // check of it could keep another program of the desktop out.
  endpoint.OnData = [&receiver](TCommunicator&, std::string from, TBytes buf) {
    ReceiverOnData(receiver, std::move(from), std::move(buf));
  };
  const bool launched = !endpoint.IsPeerPresent(SERVER_WINDOW_NAME);
  // With nothing to start, no window can come to take the request.
  const bool installed = !launched || LaunchZelvan();
  const bool sent = installed && SendRequest(endpoint, arguments.Request, launched, limit);
  // The acknowledgement cannot be cut short: a cancel during it ends the
  // search as soon as the send returns, in the reply wait's first sleep, or
  // here when nothing went out.
  if (!sent) ThrowIfCancelled(limit);
  // Not what the search's own dispatch did: the reply may have come through a
  // message loop that a handler of the host's ran inside the peek, or by a send.
  const bool replied =
      sent && WaitOnEndpoint(endpoint, limit, kNoPolling, [&endpoint] { return endpoint.Delivered(); });
  if (sent) {
    // Nor is a reply (or a time-out) that came as the event was signalled
    // handed on: once the search has seen it, the host hears nothing more.
    ThrowIfCancelled(limit);
    DeliverResults(std::move(receiver.Payload), arguments);
  }
  return !installed ? FIND_NOT_INSTALLED
         : !sent    ? FIND_SEND_FAILED
         : !replied ? FIND_TIMEOUT
         : launched ? FIND_SERVER_STARTED
                    : FIND_OK;
}

}  // namespace

int32_t SearchCall(const SearchArguments& arguments) noexcept {
  try {
    return Search(arguments);
  } catch (const SearchCancelled&) {
    return FIND_CANCELLED;
  } catch (...) {
    return FIND_FAILED;
  }
}

}  // namespace zelvan
