#include "search/launch_turn.h"

namespace zelvan {
namespace {

// The library's own name, not the application's; one for the whole session,
// whichever library, 32- or 64-bit, a host loaded.
constexpr wchar_t kLaunchMutexName[] = L"Local\\zelvanlib-launch";

}  // namespace

LaunchTurn::LaunchTurn(TCommunicator& endpoint, const TimeLimit& limit)
    : mutex_(CreateMutexW(nullptr, FALSE, kLaunchMutexName)) {
  // Without the object (its name taken by another kind of object, for one)
  // searches launch as they find no window, each on its own.
  held_ = !mutex_ || WaitForObjectOnEndpoint(endpoint, limit, mutex_.get());
}

LaunchTurn::~LaunchTurn() {
  if (mutex_ && held_) ReleaseMutex(mutex_.get());
}

}  // namespace zelvan
