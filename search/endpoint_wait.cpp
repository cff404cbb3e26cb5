#include "search/endpoint_wait.h"

#include <system_error>

namespace zelvan {
namespace {

// A wait that the system refused: as a rule the host's cancel handle is no
// handle, or one that cannot be waited on. Failing the search is all that is
// left; waiting on would spin or hang.
[[noreturn]] void ThrowWaitFailed() {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "a search's wait");
}

// Sleeps until a message is sent to one of the thread's windows or posted to
// its queue after the last peek, until object (when there is one) is
// signalled, or for at most ms; true in the case of the object, which, if it
// is a mutex, the thread then owns (an abandoned one too: its owner's search
// ended with its thread, and the object is ours all the same). Raises
// SearchCancelled when the cancel event (when there is one) is signalled: it
// comes first, so that of it and anything else that stands, it ends the wait
// and nothing else is taken. Whatever a peek has left queued for the host's
// windows is no longer new, so each such message wakes the sleep at most once
// (MWMO_INPUTAVAILABLE would wake it on them every time); the host's timers,
// paints and input do not wake it at all. Between an empty peek and this call
// nothing but the tick count is read, so a message arriving in between still
// ends the sleep. Not alertable: the host's queued APCs must not run inside a
// search.
bool SleepUntilNewMessage(DWORD ms, HANDLE cancel, HANDLE object) {
  HANDLE handles[2];
  DWORD count = 0;
  if (cancel) handles[count++] = cancel;
  if (object) handles[count++] = object;
  const DWORD woken = MsgWaitForMultipleObjectsEx(count, handles, ms, QS_SENDMESSAGE | QS_POSTMESSAGE, 0);
  if (woken == WAIT_FAILED) ThrowWaitFailed();
  // An abandoned mutex is signalled as much as an event.
  const DWORD signalled = woken >= WAIT_ABANDONED_0 ? woken - WAIT_ABANDONED_0 : woken - WAIT_OBJECT_0;
  if (signalled >= count) return false;  // a message, or the time
  if (cancel && signalled == 0) throw SearchCancelled{};
  return true;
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

// The one loop of every wait: done() or object ends it.
bool Wait(Endpoint& endpoint, const TimeLimit& limit, DWORD pollMs, const std::function<bool()>& done, HANDLE object) {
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
    // first. +1: the time is up only once elapsed exceeds the limit. No
    // elapsed time exceeds 0xFFFFFFFF, and what it leaves to sleep is already
    // INFINITE, where left + 1 would wrap to 0.
    if (got) continue;
    if (Ticks() < peekUntil) continue;
    const DWORD left = limit.ms - elapsed;
    if (SleepUntilNewMessage(left < pollMs ? left + 1 : pollMs, limit.cancel, object)) return true;
  }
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

bool WaitOnEndpoint(Endpoint& endpoint, const TimeLimit& limit, DWORD pollMs, const std::function<bool()>& done) {
  return Wait(endpoint, limit, pollMs, done, nullptr);
}

bool WaitForObjectOnEndpoint(Endpoint& endpoint, const TimeLimit& limit, HANDLE object) {
  const auto onlyTheObject = [] { return false; };
  return Wait(endpoint, limit, kNoPolling, onlyTheObject, object);
}

}  // namespace zelvan
