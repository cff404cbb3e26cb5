// Shared by the endpoint tests.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "transport/endpoint.h"

namespace zelvan::test {

// A valid endpoint name no other test program uses: prefix, process id, counter.
std::string UniqueName(const std::string& prefix);

// Dispatches the endpoint's messages until done() holds; false after timeoutMs.
bool PumpUntil(Endpoint& endpoint, const std::function<bool()>& done, DWORD timeoutMs = 20000);

// Dispatches what is queued for the endpoint now; returns how many messages
// delivered a payload.
int PumpQueued(Endpoint& endpoint);

// The text's characters as a payload.
inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace zelvan::test
