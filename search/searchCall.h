// One search, from opening an endpoint to calling the host back.
#pragma once

#include <cstdint>
#include <string>

#include "callbackGuard.h"

namespace zelvan {

constexpr int32_t FIND_OK = 0;
constexpr int32_t FIND_TIMEOUT = 1;
constexpr int32_t FIND_SERVER_STARTED = 2;
constexpr int32_t FIND_SEND_FAILED = 3;
constexpr int32_t FIND_NOT_INSTALLED = 9;
constexpr int32_t FIND_FAILED = 99;

// Texts are 8-bit text of the system ANSI code page.
struct SearchArguments {
  std::string QueryStr;
  TFindCallback Callback = nullptr;
  void* UserData = nullptr;
  std::string QueryDir, ExcludeDir, QueryFilter;
  int32_t QueryCount = 0, QueryFrom = 0;
  bool SpaceOr = false, WholeWords = false, CaseSensitive = false, IncludeDir = false, IncludeFiles = false;
  uint16_t Timeout = 0;  // milliseconds
  bool WideResults = false;
};

// Runs the search on the calling thread and returns a FIND_ code. Raises
// nothing.
int32_t SearchCall(const SearchArguments& arguments) noexcept;

}  // namespace zelvan
