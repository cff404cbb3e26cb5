// What one search call's endpoint has received: the reply and its sender.
#pragma once

#include <string>

#include "transport/byte_encoding.h"

namespace zelvan {

struct CommReceiver {
  std::string fromName;
  Bytes payload;
};

// Bound to the endpoint's onData: keeps the latest payload and its sender.
inline void ReceiverOnData(CommReceiver& receiver, std::string from, Bytes buf) {
  receiver.fromName = std::move(from);
  receiver.payload = std::move(buf);
}

}  // namespace zelvan
