// The search request as the host gave it, before it is written.
#pragma once

#include <cstdint>
#include <string>

namespace zelvan {

// What a search asks the application for, as the host gave it: the texts are
// every UTF-16 unit of the host's text (lone surrogates included), the
// fields in the order of the exports' parameters.
struct SearchRequest {
  std::u16string queryStr, queryDir, excludeDir, queryFilter;
  int32_t queryCount = 0, queryFrom = 0;
  bool spaceOr = false, wholeWords = false, caseSensitive = false, includeDir = false, includeFiles = false;
};

}  // namespace zelvan
