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
                                    TFindCallback callback, void* userData, uint32_t timeout, bool wideResults,
                                    void* cancelEvent) {
  return {.request = {.queryStr = std::move(texts.query),
                      .queryDir = std::move(texts.dir),
                      .excludeDir = std::move(texts.exclude),
                      .queryFilter = std::move(texts.filter),
                      .queryCount = count,
                      .queryFrom = from,
                      .spaceOr = (flags & ZELVAN_FIND_SPACE_OR) != 0,
                      .wholeWords = (flags & ZELVAN_FIND_WHOLE_WORDS) != 0,
                      .caseSensitive = (flags & ZELVAN_FIND_CASE_SENSITIVE) != 0,
                      .includeDir = (flags & ZELVAN_FIND_INCLUDE_DIR) != 0,
                      .includeFiles = (flags & ZELVAN_FIND_INCLUDE_FILES) != 0},
          .callback = callback,
          .userData = userData,
          .timeout = timeout,
          .wideResults = wideResults,
          .cancelEvent = cancelEvent};
}

}  // namespace zelvan
