#include "search/search_call.h"

#include <windows.h>

#include <string>

#include "contract/search_application.h"
#include "platform/ansi_text.h"
#include "search/comm_receiver.h"
#include "search/deliver_results.h"
#include "search/search_messages.h"
#include "service/launch.h"
#include "transport/endpoint.h"

namespace zelvan {
namespace {

// Sleeps until a message is sent to one of the thread's windows or posted to
// its queue after the last peek, or for at most ms. Whatever a peek has left
// queued for the host's windows is no longer new, so each such message wakes
// the sleep at most once (MWMO_INPUTAVAILABLE would wake it on them every
// time); the host's timers, paints and input do not wake it at all. Between
// an empty peek and this call nothing but the tick count is read, so a
// message arriving in between still ends the sleep. Not alertable: the host's
// queued APCs must not run inside a search.
void SleepUntilNewMessage(DWORD ms) { MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_SENDMESSAGE | QS_POSTMESSAGE, 0); }

std::string EndpointName(HWND window) {
  std::string name = kClientNamePrefix;
  name += std::to_string(GetCurrentProcessId());
  name += std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
  return name;
}

int32_t Search(const SearchArguments& arguments) {
  int32_t result = FIND_OK;
  TCommReceiver receiver;
  TCommunicator endpoint(nullptr);
  if (!endpoint.IsPeerPresent(SERVER_WINDOW_NAME)) {
    result = FIND_SERVER_STARTED;
    if (!LaunchZelvan()) result = FIND_NOT_INSTALLED;
  }
  endpoint.SetName(EndpointName(endpoint.Handle()));
  // The first payload to arrive is the reply, whichever window sent it: a
  // WM_COPYDATA names its sender only by a wParam the sender chooses, so no
  // check of it could keep another program of the desktop out.
  endpoint.OnData = [&receiver](TCommunicator&, std::string from, TBytes buf) {
    ReceiverOnData(receiver, std::move(from), std::move(buf));
  };
  const DWORD start = GetTickCount();
  const bool sent = endpoint.SendText(SERVER_WINDOW_NAME, Utf16ToAnsi(WriteSearchRequest(arguments.Request)));
  if (!sent) result = FIND_SEND_FAILED;
  while (sent) {
    MSG message;
    const bool got = PeekMessageA(&message, endpoint.Handle(), 0, 0, PM_REMOVE) != 0;
    if (got && endpoint.Dispatch(message)) break;
    // Unsigned subtraction stays right across the counter's wrap. Tested after
    // every peek, so a reply already queued as the time runs out is taken.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed > arguments.Timeout) {
      result = FIND_TIMEOUT;
      break;
    }
    // Only an empty peek sleeps: whatever else is queued for us is taken
    // first. +1: the time is up only once elapsed exceeds Timeout.
    if (!got) SleepUntilNewMessage(arguments.Timeout - elapsed + 1);
  }
  if (sent) DeliverResults(std::move(receiver.Payload), arguments);
  return result;
}

}  // namespace

int32_t SearchCall(const SearchArguments& arguments) noexcept {
  try {
    return Search(arguments);
  } catch (...) {
    return FIND_FAILED;
  }
}

}  // namespace zelvan
