// The far end of the exchange tests, run in a thread or in a helper program.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "transport/byte_encoding.h"

namespace zelvan::test {

// Runs an endpoint named `name` on the calling thread until it receives
// "quit" or stays idle for idleMs. Every payload is answered to its sender:
// "burst N S" with N payloads of S bytes (BurstPayload), sent back to back,
// then "done F" with the number F of sends that failed; anything else is
// echoed as it came.
void RunEchoPeer(const std::string& name, DWORD idleMs);

// Payload i of a burst: i in its first four bytes (little endian), then i's
// low byte repeated.
Bytes BurstPayload(uint32_t index, uint32_t size);

}  // namespace zelvan::test
