// One search, from opening an endpoint to calling the host back.
#pragma once

#include <cstdint>
#include <string>

#include "zelvanlib.h"

namespace zelvan {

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
