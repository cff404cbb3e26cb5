#include "search/search_call.h"

#include <windows.h>

#include "contract/search_application.h"
#include "search/comm_receiver.h"
#include "search/deliver_results.h"
#include "search/endpoint_name.h"
#include "search/endpoint_wait.h"
#include "search/launch_turn.h"
#include "search/search_messages.h"
#include "service/launch.h"
#include "transport/endpoint.h"

namespace zelvan {
namespace {

// Nothing tells a thread that another process's window has come up, so the
// wait for it looks again this often.
constexpr DWORD kWindowPollMs = 10;

// The name is how the application addresses its reply.
void NameEndpoint(Endpoint& endpoint) { endpoint.SetName(EndpointName(endpoint.Handle())); }

bool ApplicationPresent(Endpoint& endpoint) { return endpoint.IsPeerPresent(kServerWindowName); }

enum class Reach {
  kPresent,       // the application's window was there
  kLaunched,      // this call launched the application and its window came
  kNotInstalled,  // no window, and nothing to launch
  kUnreached,     // no window within the limit, or none can come
};

// Waits for the window of an application that is coming up.
bool WaitForApplication(Endpoint& endpoint, const TimeLimit& limit) {
  // Named while the application comes up, as a present one finds it named.
  NameEndpoint(endpoint);
  return WaitOnEndpoint(endpoint, limit, kWindowPollMs, [&endpoint] { return ApplicationPresent(endpoint); });
}

// Launches the application on this call's turn and waits for its window.
Reach Launch(Endpoint& endpoint, const TimeLimit& limit) {
  switch (LaunchZelvan()) {
    case LaunchResult::kNotFound:
      return Reach::kNotInstalled;
    case LaunchResult::kNotStarted:
      // Nothing runs that could bring a window up: waiting would only cost
      // the host its whole time limit.
      return Reach::kUnreached;
    case LaunchResult::kStarted:
      break;
  }
  return WaitForApplication(endpoint, limit) ? Reach::kLaunched : Reach::kUnreached;
}

// Makes sure the application's window is there for the request. A call that
// finds none waits for its turn to launch (until the window is up or the
// turn's limit is reached, no other call launches), and looks again once its
// turn has come: the call before it may have brought the window up.
Reach ReachApplication(Endpoint& endpoint, const TimeLimit& limit) {
  if (ApplicationPresent(endpoint)) return Reach::kPresent;
  const LaunchTurn turn(endpoint, limit);
  if (!turn.held()) return Reach::kUnreached;
  if (ApplicationPresent(endpoint)) return Reach::kPresent;
  if (!turn.nested()) return Launch(endpoint, limit);
  // The launch this search was made inside is not this search's.
  return WaitForApplication(endpoint, limit) ? Reach::kPresent : Reach::kUnreached;
}

int32_t Search(const SearchArguments& arguments) {
  // Taken before a launch: the launched application's start, and the wait
  // for another call's, count against the host's time limit like a slow
  // acknowledgement does.
  const TimeLimit limit{GetTickCount(), arguments.timeout, arguments.cancelEvent};
  // Cancelled before it began: no window, no launch, nothing sent.
  ThrowIfCancelled(limit);
  CommReceiver receiver;
  Endpoint endpoint;
  // The first payload to arrive is the reply, whichever window sent it: a
  // WM_COPYDATA names its sender only by a wParam the sender chooses, so no
  // check of it could keep another program of the desktop out.
  endpoint.onData = [&receiver](Endpoint&, std::string from, Bytes buf) {
    ReceiverOnData(receiver, std::move(from), std::move(buf));
  };
  const Reach reach = ReachApplication(endpoint, limit);
  const bool reached = reach == Reach::kPresent || reach == Reach::kLaunched;
  if (reached && endpoint.Name().empty()) NameEndpoint(endpoint);
  const bool sent = reached && endpoint.SendText(kServerWindowName, WriteSearchRequest(arguments.request));
  // The acknowledgement cannot be cut short: a cancel during it ends the
  // search as soon as the send returns, in the reply wait's first sleep, or
  // here when nothing went out.
  if (!sent) ThrowIfCancelled(limit);
  if (reach == Reach::kNotInstalled) return FIND_NOT_INSTALLED;
  if (!sent) return FIND_SEND_FAILED;
  // Not what the search's own dispatch did: the reply may have come through a
  // message loop that a handler of the host's ran inside the peek, or by a send.
  const bool replied = WaitOnEndpoint(endpoint, limit, kNoPolling, [&endpoint] { return endpoint.Delivered(); });
  // Nor is a reply (or a time-out) that came as the event was signalled
  // handed on: once the search has seen it, the host hears nothing more.
  ThrowIfCancelled(limit);
  DeliverResults(std::move(receiver.payload), arguments);
  if (!replied) return FIND_TIMEOUT;
  return reach == Reach::kLaunched ? FIND_SERVER_STARTED : FIND_OK;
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
