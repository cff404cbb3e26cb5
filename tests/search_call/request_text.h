// The request text a search is expected to send, members in their fixed
// order. Texts are given as they appear in the request, escapes included.
#pragma once

#include <cstdint>
#include <string>

namespace zelvan::test {

struct ExpectedRequest {
  std::string queryStr, queryDir, excludeDir, queryFilter;
  int32_t queryCount = 0, queryFrom = 0;
  bool spaceOr = false, wholeWords = false, caseSensitive = false, includeDir = false, includeFiles = false;
};

inline std::string RequestText(const ExpectedRequest& r) {
  auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
  auto text = [](const std::string& s) { return "\"" + s + "\""; };
  return "{\"cmd\":69633,\"SpaceOr\":" + flag(r.spaceOr) + ",\"QueryFrom\":" + std::to_string(r.queryFrom) +
         ",\"QueryCount\":" + std::to_string(r.queryCount) + ",\"ExcludeDir\":" + text(r.excludeDir) +
         ",\"CaseSensitive\":" + flag(r.caseSensitive) + ",\"IncludeFiles\":" + flag(r.includeFiles) +
         ",\"QueryStr\":" + text(r.queryStr) + ",\"QueryDir\":" + text(r.queryDir) +
         ",\"IncludeDir\":" + flag(r.includeDir) + ",\"QueryFilter\":" + text(r.queryFilter) +
         ",\"WholeWords\":" + flag(r.wholeWords) + "}";
}

}  // namespace zelvan::test
