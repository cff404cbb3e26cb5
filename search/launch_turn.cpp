#include "search/launch_turn.h"

namespace zelvan {
namespace {

// A mutex is its owner's again at once, so only this tells a search inside a
// handler that its own thread is launching. Set only while a turn is held.
thread_local bool turnOnThisThread = false;

}  // namespace

LaunchTurn::LaunchTurn(Endpoint& endpoint, const TimeLimit& limit)
    : mutex_(CreateMutexW(nullptr, FALSE, kLaunchMutexName)) {
  // Without the object (its name taken by another kind of object, for one)
  // searches launch as they find no window, each on its own.
  held_ = !mutex_ || WaitForObjectOnEndpoint(endpoint, limit, mutex_.get());
  if (!held_) return;
  nested_ = turnOnThisThread;
  turnOnThisThread = true;
}

LaunchTurn::~LaunchTurn() {
  if (!held_) return;
  turnOnThisThread = nested_;
  if (mutex_) ReleaseMutex(mutex_.get());
}

}  // namespace zelvan
