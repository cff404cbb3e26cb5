// One launch of the search application at a time in the session: searches
// that find no application window, on any thread of any process and from
// either architecture's library, take turns, so that the first launches and
// the others find the window it brought up instead of launching again.
#pragma once

#include "platform/handles.h"
#include "search/endpoint_wait.h"
#include "transport/endpoint.h"

namespace zelvan {

// The library's own name, not the application's; one for the whole session,
// whichever library, 32- or 64-bit, a host loaded.
constexpr wchar_t kLaunchMutexName[] = L"Local\\zelvanlib-launch";

class LaunchTurn {
 public:
  // Waits for the turn within the limit, as the search's other waits do.
  LaunchTurn(Endpoint& endpoint, const TimeLimit& limit);
  // Hands the turn on.
  ~LaunchTurn();
  LaunchTurn(const LaunchTurn&) = delete;
  LaunchTurn& operator=(const LaunchTurn&) = delete;

  // False when the limit was up first.
  bool held() const { return held_; }
  // The turn is this thread's already: the search was made inside a message
  // that the thread handles while a search of its own waits for the window
  // of its launch, which is the window to wait for.
  bool nested() const { return nested_; }

 private:
  UniqueKernelHandle mutex_;
  bool held_ = false;
  bool nested_ = false;
};

}  // namespace zelvan
