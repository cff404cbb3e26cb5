// Helper program of the transport tests:
//   transport_peer echo NAME         runs an echo peer (see echo_peer.h)
//   transport_peer post HWND VALUE.. posts kCommDataMessage with each VALUE as
//                                    wParam to the window; exit code 0 when
//                                    every post succeeded
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/transport/echo_peer.h"
#include "transport/endpoint.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "echo") == 0) {
    zelvan::test::RunEchoPeer(argv[2], 30000);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "post") == 0) {
    // Pointer-wide values: unsigned long has 32 bits on x64 as well.
    const HWND target = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(argv[2], nullptr, 10)));
    int failed = 0;
    for (int i = 3; i < argc; ++i) {
      if (!PostMessageA(target, zelvan::kCommDataMessage, static_cast<WPARAM>(std::strtoull(argv[i], nullptr, 10)),
                        0)) {
        ++failed;
      }
    }
    return failed;
  }
  return 2;
}
