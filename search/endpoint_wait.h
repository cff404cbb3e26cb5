// How a search waits, for its turn to launch the application, for a launched
// application's window and for the reply:
// asleep, handling what other threads and processes send to the thread's
// windows, and taking nothing from the thread's queue but the search
// window's own messages.
#pragma once

#include <windows.h>

#include <functional>

#include "transport/endpoint.h"

namespace zelvan {

// A call's one time limit: up once more than ms have passed since start.
struct TimeLimit {
  DWORD start;  // tick count
  DWORD ms;
};

// For a wait that only a message can end.
constexpr DWORD kNoPolling = INFINITE;

// Takes the endpoint window's messages one at a time and dispatches them
// through the endpoint (which rethrows what a delivery raised) until done()
// holds after a peek: true then, false once the limit is up. Past the first
// fraction of a millisecond, the thread sleeps between empty peeks until a
// message comes, or pollMs at most for a done() that turns true without one.
bool WaitOnEndpoint(TCommunicator& endpoint, const TimeLimit& limit, DWORD pollMs, const std::function<bool()>& done);

// The same wait, ended by object's signal instead: true when it came within
// the limit. A mutex is then the thread's, an abandoned one included.
bool WaitForObjectOnEndpoint(TCommunicator& endpoint, const TimeLimit& limit, HANDLE object);

}  // namespace zelvan
