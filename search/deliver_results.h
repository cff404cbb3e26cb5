// Hands a reply's names to the host's callback.
#pragma once

#include <exception>

#include "search/search_arguments.h"
#include "search/search_reply.h"
#include "transport/byte_encoding.h"

namespace zelvan {

// Raised when the host's callback raised a structured exception.
struct CallbackFailed : std::exception {
  const char* what() const noexcept override { return "the host's callback failed"; }
};

// The reply a payload holds, read as its 8-bit text (an empty payload reads
// as no files). Raises the reader's failure for a rejected reply.
SearchReply ReadReplyPayload(const Bytes& payload);

// Reads the received payload (an empty payload reads as no files) and calls
// the callback once. Raises the reader's failure for a rejected reply (the
// callback is then not called) and CallbackFailed.
void DeliverResults(Bytes payload, const SearchArguments& arguments);

}  // namespace zelvan
