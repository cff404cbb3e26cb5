// A test program that dies of an access violation while the scripted
// application it started runs, as a test with a fault in it would. Its test
// passes on the crash's own report; search_after_crash_test, run after it,
// checks that the application ended with it.
#include <cstdint>
#include <cstdio>

#include "tests/search_call/scripted_peer.h"

int main() {
  const zelvan::test::ScriptedPeer peer({.neverReply = true});
  std::printf("scripted application %lu running\n", peer.processId());
  std::fflush(stdout);
  // Through a variable, so that the compiler cannot see the null and put a
  // trap of its own in place of the write.
  volatile uintptr_t address = 0;
  *reinterpret_cast<volatile int*>(address) = 1;
  std::printf("did not crash\n");
  return 0;
}
