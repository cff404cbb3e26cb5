// One search call's arguments, made the one way every entry makes them.
#pragma once

#include <cstdint>
#include <string>

#include "search/search_request.h"
#include "zelvanlib.h"

namespace zelvan {

// What a search asks for, and how it answers the host.
struct SearchArguments {
  SearchRequest Request;
  TFindCallback Callback = nullptr;
  void* UserData = nullptr;
  uint32_t Timeout = 0;  // milliseconds, for the application's window and its reply together
  bool WideResults = false;
};

// The host's four texts, already UTF-16.
struct SearchTexts {
  std::u16string Query, Dir, Exclude, Filter;
};

// The five booleans of the older exports as ZELVAN_FIND_ bits; only the low
// byte of each was read, so any nonzero byte is set.
uint32_t FlagBits(ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                  ZelvanBool includeFiles);

// flags: ZELVAN_FIND_ bits; bits this library does not know are ignored.
SearchArguments MakeSearchArguments(SearchTexts texts, int32_t count, int32_t from, uint32_t flags,
                                    TFindCallback callback, void* userData, uint32_t timeout, bool wideResults);

}  // namespace zelvan
