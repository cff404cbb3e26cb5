// The exported search functions, compiled against their prototypes in the
// public header. Hosts may leave anything in the upper bytes of an argument
// slot; the header's one-byte booleans and 16-bit time-out make the compiler
// read only the low byte, or the low half, of those slots. FindExW takes its
// arguments in a structure, whose members are read whole.
#include "zelvanlib.h"

#include <cstdint>
#include <string>

#include "library/counted_string.h"
#include "platform/ansi_text.h"
#include "search/search_call.h"

namespace zelvan {
namespace {

// The request carries UTF-16, so 8-bit text is converted here, once, through
// the code page; a UTF-16 text goes in as it is, every unit of it.
std::u16string Text(const char* chars) { return chars ? AnsiToUtf16(chars) : std::u16string(); }
std::u16string Text(const wchar_t* chars) {
  return chars ? std::u16string(reinterpret_cast<const char16_t*>(chars)) : std::u16string();
}
std::u16string CountedUtf16(const char* chars) { return AnsiToUtf16(CountedText(chars)); }

// build makes the arguments, converting the host's texts, which can fail for
// want of memory.
template <typename Build>
int32_t Run(Build build) noexcept {
  try {
    return SearchCall(build());
  } catch (...) {
    return FIND_FAILED;
  }
}

}  // namespace
}  // namespace zelvan

extern "C" {

int ZELVAN_API FindA(const char* queryStr, TFindCallback callback, void* userData, const char* queryDir,
                     const char* excludeDir, const char* queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout) {
  using zelvan::Text;
  return zelvan::Run([&] {
    return zelvan::SearchArguments{.Request = {.QueryStr = Text(queryStr),
                                               .QueryDir = Text(queryDir),
                                               .ExcludeDir = Text(excludeDir),
                                               .QueryFilter = Text(queryFilter),
                                               .QueryCount = queryCount,
                                               .QueryFrom = queryFrom,
                                               .SpaceOr = spaceOr != 0,
                                               .WholeWords = wholeWords != 0,
                                               .CaseSensitive = caseSensitive != 0,
                                               .IncludeDir = includeDir != 0,
                                               .IncludeFiles = includeFiles != 0},
                                   .Callback = callback,
                                   .UserData = userData,
                                   .Timeout = timeout,
                                   .WideResults = false};
  });
}

int ZELVAN_API FindW(const wchar_t* queryStr, TFindCallback callback, void* userData, const wchar_t* queryDir,
                     const wchar_t* excludeDir, const wchar_t* queryFilter, int queryCount, int queryFrom,
                     ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                     ZelvanBool includeFiles, unsigned short timeout) {
  using zelvan::Text;
  return zelvan::Run([&] {
    return zelvan::SearchArguments{.Request = {.QueryStr = Text(queryStr),
                                               .QueryDir = Text(queryDir),
                                               .ExcludeDir = Text(excludeDir),
                                               .QueryFilter = Text(queryFilter),
                                               .QueryCount = queryCount,
                                               .QueryFrom = queryFrom,
                                               .SpaceOr = spaceOr != 0,
                                               .WholeWords = wholeWords != 0,
                                               .CaseSensitive = caseSensitive != 0,
                                               .IncludeDir = includeDir != 0,
                                               .IncludeFiles = includeFiles != 0},
                                   .Callback = callback,
                                   .UserData = userData,
                                   .Timeout = timeout,
                                   .WideResults = true};
  });
}

int ZELVAN_API FindD(const char* queryStr, TFindCallback callback, void* userData, const char* queryDir,
                     const char* excludeDir, const char* queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout, ZelvanBool wideResults) {
  using zelvan::CountedUtf16;
  // Held before anything can fail, released on every way out.
  const zelvan::HeldReference holdDir(queryDir), holdExclude(excludeDir), holdFilter(queryFilter);
  return zelvan::Run([&] {
    return zelvan::SearchArguments{.Request = {.QueryStr = CountedUtf16(queryStr),
                                               .QueryDir = CountedUtf16(queryDir),
                                               .ExcludeDir = CountedUtf16(excludeDir),
                                               .QueryFilter = CountedUtf16(queryFilter),
                                               .QueryCount = queryCount,
                                               .QueryFrom = queryFrom,
                                               .SpaceOr = spaceOr != 0,
                                               .WholeWords = wholeWords != 0,
                                               .CaseSensitive = caseSensitive != 0,
                                               .IncludeDir = includeDir != 0,
                                               .IncludeFiles = includeFiles != 0},
                                   .Callback = callback,
                                   .UserData = userData,
                                   .Timeout = timeout,
                                   .WideResults = wideResults != 0};
  });
}

int ZELVAN_API FindExW(const ZelvanFindExParams* params) {
  // A structure of another size may lay its members out otherwise: nothing
  // of it is read.
  if (!params || params->cbSize != sizeof(ZelvanFindExParams)) return FIND_INVALID_SIZE;
  using zelvan::Text;
  const ZelvanFindExParams& p = *params;
  return zelvan::Run([&] {
    return zelvan::SearchArguments{.Request = {.QueryStr = Text(p.queryStr),
                                               .QueryDir = Text(p.queryDir),
                                               .ExcludeDir = Text(p.excludeDir),
                                               .QueryFilter = Text(p.queryFilter),
                                               .QueryCount = p.queryCount,
                                               .QueryFrom = p.queryFrom,
                                               .SpaceOr = (p.flags & ZELVAN_FIND_SPACE_OR) != 0,
                                               .WholeWords = (p.flags & ZELVAN_FIND_WHOLE_WORDS) != 0,
                                               .CaseSensitive = (p.flags & ZELVAN_FIND_CASE_SENSITIVE) != 0,
                                               .IncludeDir = (p.flags & ZELVAN_FIND_INCLUDE_DIR) != 0,
                                               .IncludeFiles = (p.flags & ZELVAN_FIND_INCLUDE_FILES) != 0},
                                   .Callback = p.callback,
                                   .UserData = p.userData,
                                   .Timeout = p.timeout,
                                   .WideResults = true,
                                   .CancelEvent = p.cancelEvent};
  });
}

}  // extern "C"
