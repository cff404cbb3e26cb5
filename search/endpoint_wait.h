// How a search waits, for its turn to launch the application, for a launched
// application's window and for the reply: asleep, handling what other threads
// and processes send to the thread's windows, and taking nothing from the
// thread's queue but the search window's own messages. The host's cancel
// event ends every such wait.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

#include "transport/endpoint.h"

namespace zelvan {

// A call's one time limit, and the host's event that ends the call sooner:
// up once more than ms have passed since start, or once cancel is signalled.
// Every wait of a search takes its limit from here.
struct TimeLimit {
  DWORD start;              // tick count
  DWORD ms;                 // 0xFFFFFFFF: until done or cancelled
  HANDLE cancel = nullptr;  // the host's; null: none
};

// For a wait that only a message can end.
constexpr DWORD kNoPolling = INFINITE;

// Raised where a search sees its cancel event signalled; the search then
// ends at once, having called nothing back.
struct SearchCancelled : std::exception {
  const char* what() const noexcept override { return "the host cancelled the search"; }
};

// Raises SearchCancelled when the limit's event is signalled now, and
// std::system_error when it cannot be waited on.
void ThrowIfCancelled(const TimeLimit& limit);

// Takes the endpoint window's messages one at a time and dispatches them
// through the endpoint (which rethrows what a delivery raised) until done()
// holds after a peek: true then, false once the limit is up. Past the first
// fraction of a millisecond, the thread sleeps between empty peeks until a
// message comes, or pollMs at most for a done() that turns true without one.
// Raises SearchCancelled when the limit's event wakes the sleep, and
// std::system_error when it cannot be waited on.
bool WaitOnEndpoint(Endpoint& endpoint, const TimeLimit& limit, DWORD pollMs, const std::function<bool()>& done);

// The same wait, ended by object's signal instead: true when it came within
// the limit. A mutex is then the thread's, an abandoned one included.
bool WaitForObjectOnEndpoint(Endpoint& endpoint, const TimeLimit& limit, HANDLE object);

}  // namespace zelvan
