#include "search/endpoint_wait.h"

#include <system_error>

namespace zelvan {
namespace {

// A wait on the host's handle that the system refused: a handle that is not
// one, or that cannot be waited on. Failing the search is all that is left;
// waiting on would spin or hang.
[[noreturn]] void ThrowWaitFailed() {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "cancel handle");
}

// Sleeps until a message is sent to one of the thread's windows or posted to
// its queue after the last peek, or the cancel event is signalled, or for at
// most ms. Whatever a peek has left queued for the host's windows is no
// longer new, so each such message wakes the sleep at most once
// (MWMO_INPUTAVAILABLE would wake it on them every time); the host's timers,
// paints and input do not wake it at all. Between an empty peek and this call
// nothing but the tick count is read, so a message arriving in between still
// ends the sleep. Not alertable: the host's queued APCs must not run inside a
// search. The event comes first: of an event and a message that both stand,
// the event ends the wait.
void SleepUntilNewMessage(DWORD ms, HANDLE cancel) {
  const DWORD count = cancel ? 1 : 0;
  const DWORD woken = MsgWaitForMultipleObjectsEx(count, &cancel, ms, QS_SENDMESSAGE | QS_POSTMESSAGE, 0);
  // An abandoned mutex is signalled as much as an event.
  if (count && (woken == WAIT_OBJECT_0 || woken == WAIT_ABANDONED_0)) throw SearchCancelled{};
  if (woken == WAIT_FAILED) ThrowWaitFailed();
}

// A small reply comes within a few round trips to the window manager's
// server, sooner than a sleeping thread is woken for it: so for this long at
// the start of a wait the thread peeks again instead of sleeping. Spent once
// per wait, it costs a long wait no processor to speak of.
constexpr LONGLONG kPeekFirstMicroseconds = 200;

// The performance counter, in its own ticks.
LONGLONG Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

LONGLONG TicksPerSecond() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace

void ThrowIfCancelled(const TimeLimit& limit) {
  if (!limit.cancel) return;
  switch (WaitForSingleObject(limit.cancel, 0)) {
    case WAIT_TIMEOUT:
      return;
    case WAIT_FAILED:
      ThrowWaitFailed();
    default:
      throw SearchCancelled{};
  }
}

bool WaitOnEndpoint(TCommunicator& endpoint, const TimeLimit& limit, DWORD pollMs, const std::function<bool()>& done) {
  const LONGLONG peekUntil = Ticks() + TicksPerSecond() * kPeekFirstMicroseconds / 1000000;
  for (;;) {
    MSG message;
    const bool got = PeekMessageA(&message, endpoint.Handle(), 0, 0, PM_REMOVE) != 0;
    if (got) endpoint.Dispatch(message);
    if (done()) return true;
    // Unsigned subtraction stays right across the counter's wrap. Tested after
    // every peek, so what is already queued as the time runs out is taken.
    const DWORD elapsed = GetTickCount() - limit.start;
    if (elapsed > limit.ms) return false;
    // Only an empty peek sleeps: whatever else is queued for us is taken
    // first. +1: the time is up only once elapsed exceeds the limit; the
    // sleep that kNoTimeLimit leaves is already INFINITE, and left + 1 would
    // wrap to 0 there.
    if (got) continue;
    if (Ticks() < peekUntil) continue;
    const DWORD left = limit.ms - elapsed;
    SleepUntilNewMessage(left < pollMs ? left + 1 : pollMs, limit.cancel);
  }
}

}  // namespace zelvan
