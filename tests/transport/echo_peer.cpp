/*
 * Serves as a remote endpoint: the message loop dispatches into a callback that answers from
 * inside the delivery, and the loop ends through a flag they share or through an idle wait.
 */
#include "tests/transport/echo_peer.h"

#include <cstdio>

#include "transport/code_page_encoding.h"
#include "transport/endpoint.h"

namespace zelvan::test {

Bytes BurstPayload(uint32_t index, uint32_t size) {
  Bytes payload(size, static_cast<uint8_t>(index));
  // Overwrites up to four bytes of the fill. Index 258 with size 6 gives 2, 1, 0, 0, 2, 2.
  for (uint32_t i = 0; i < 4 && i < size; ++i) payload[i] = static_cast<uint8_t>(index >> (8 * i));
  return payload;
}

void RunEchoPeer(const std::string& name, DWORD idleMs) {
  Endpoint endpoint;
  bool quit = false;
  endpoint.onData = [&](Endpoint& self, std::string from, Bytes buf) {
    const std::string text = AnsiDefault().BytesToText(buf);
    unsigned count = 0, size = 0;
    if (text == "quit") {
      quit = true;
    } else if (std::sscanf(text.c_str(), "burst %u %u", &count, &size) == 2) {
      unsigned failed = 0;
      for (uint32_t i = 0; i < count; ++i) {
        const Bytes payload = BurstPayload(i, size);
        if (!self.SendBuffer(from, payload.data(), size)) ++failed;
      }
      self.SendText(from, "done " + std::to_string(failed));
    } else {
      self.SendBuffer(from, buf.data(), static_cast<uint32_t>(buf.size()));
    }
  };
  endpoint.SetName(name);
  while (!quit) {
    // This wait wakes for newly arrived input, so the inner loop must empty the queue before the
    // next wait.
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, idleMs, QS_ALLINPUT) == WAIT_TIMEOUT) break;
    MSG msg;
    while (!quit && PeekMessageA(&msg, endpoint.Handle(), 0, 0, PM_REMOVE)) endpoint.Dispatch(msg);
  }
}

}  // namespace zelvan::test
