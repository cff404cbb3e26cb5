// One search call's arguments, made the one way every entry makes them.
#pragma once

#include <cstdint>
#include <string>

#include "search/search_request.h"
#include "zelvanlib.h"

namespace zelvan {

// What a search asks for, and how it answers the host.
struct SearchArguments {
  SearchRequest request;
  TFindCallback callback = nullptr;
  void* userData = nullptr;
  uint32_t timeout = 0;  // milliseconds, for the application's window and its reply together
  bool wideResults = false;
  void* cancelEvent = nullptr;  // the host's, ends every wait when signalled; null: none
};

// The host's four texts, already UTF-16.
struct SearchTexts {
  std::u16string query, dir, exclude, filter;
};

// The five booleans of the older exports as ZELVAN_FIND_ bits; only the low
// byte of each was read, so any nonzero byte is set.
uint32_t FlagBits(ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                  ZelvanBool includeFiles);

// flags: ZELVAN_FIND_ bits; bits this library does not know are ignored.
SearchArguments MakeSearchArguments(SearchTexts texts, int32_t count, int32_t from, uint32_t flags,
                                    TFindCallback callback, void* userData, uint32_t timeout, bool wideResults,
                                    void* cancelEvent = nullptr);

}  // namespace zelvan
