// What one search call's endpoint has received: the reply and its sender.
#pragma once

#include <string>

#include "transport/byte_encoding.h"

namespace zelvan {

struct TCommReceiver {
  std::string FromName;
  TBytes Payload;
};

// Bound to the endpoint's OnData: keeps the latest payload and its sender.
inline void ReceiverOnData(TCommReceiver& receiver, std::string from, TBytes buf) {
  receiver.FromName = std::move(from);
  receiver.Payload = std::move(buf);
}

}  // namespace zelvan
