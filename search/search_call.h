// One search, from opening an endpoint to calling the host back.
#pragma once

#include <cstdint>

#include "search/search_messages.h"
#include "zelvanlib.h"

namespace zelvan {

// One call's arguments: what it asks for, and how it answers the host.
struct SearchArguments {
  SearchRequest Request;
  TFindCallback Callback = nullptr;
  void* UserData = nullptr;
  uint32_t Timeout = 0;  // milliseconds, for the application's window and its reply together
  bool WideResults = false;
  void* CancelEvent = nullptr;  // the host's, ends every wait when signalled; null: none
};

// Runs the search on the calling thread and returns a FIND_ code. Raises
// nothing.
int32_t SearchCall(const SearchArguments& arguments) noexcept;

}  // namespace zelvan
