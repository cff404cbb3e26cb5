#include "tests/transport/transport_support.h"

#include <atomic>

namespace zelvan::test {

std::string UniqueName(const std::string& prefix) {
  static std::atomic<unsigned> counter{0};
  return prefix + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
}

bool PumpUntil(Endpoint& endpoint, const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    MSG msg;
    if (PeekMessageA(&msg, endpoint.Handle(), 0, 0, PM_REMOVE)) {
      endpoint.Dispatch(msg);
      continue;
    }
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

int PumpQueued(Endpoint& endpoint) {
  int delivered = 0;
  MSG msg;
  while (PeekMessageA(&msg, endpoint.Handle(), 0, 0, PM_REMOVE)) delivered += endpoint.Dispatch(msg);
  return delivered;
}

}  // namespace zelvan::test
