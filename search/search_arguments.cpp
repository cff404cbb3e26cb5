#include "search/search_arguments.h"

#include <utility>

namespace zelvan {

uint32_t FlagBits(ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                  ZelvanBool includeFiles) {
  return (spaceOr ? ZELVAN_FIND_SPACE_OR : 0u) | (wholeWords ? ZELVAN_FIND_WHOLE_WORDS : 0u) |
         (caseSensitive ? ZELVAN_FIND_CASE_SENSITIVE : 0u) | (includeDir ? ZELVAN_FIND_INCLUDE_DIR : 0u) |
         (includeFiles ? ZELVAN_FIND_INCLUDE_FILES : 0u);
}

SearchArguments MakeSearchArguments(SearchTexts texts, int32_t count, int32_t from, uint32_t flags,
                                    TFindCallback callback, void* userData, uint32_t timeout, bool wideResults) {
  return {.Request = {.QueryStr = std::move(texts.Query),
                      .QueryDir = std::move(texts.Dir),
                      .ExcludeDir = std::move(texts.Exclude),
                      .QueryFilter = std::move(texts.Filter),
                      .QueryCount = count,
                      .QueryFrom = from,
                      .SpaceOr = (flags & ZELVAN_FIND_SPACE_OR) != 0,
                      .WholeWords = (flags & ZELVAN_FIND_WHOLE_WORDS) != 0,
                      .CaseSensitive = (flags & ZELVAN_FIND_CASE_SENSITIVE) != 0,
                      .IncludeDir = (flags & ZELVAN_FIND_INCLUDE_DIR) != 0,
                      .IncludeFiles = (flags & ZELVAN_FIND_INCLUDE_FILES) != 0},
          .Callback = callback,
          .UserData = userData,
          .Timeout = timeout,
          .WideResults = wideResults};
}

}  // namespace zelvan
