// The exported search functions, compiled against their prototypes in the
// public header. Hosts may leave anything in the upper bytes of an argument
// slot; the header's one-byte booleans and 16-bit time-out make the compiler
// read only the low byte, or the low half, of those slots.
#include "zelvanlib.h"

#include <cstdint>
#include <string>

#include "library/counted_string.h"
#include "platform/ansi_text.h"
#include "search/search_call.h"

namespace zelvan {
namespace {

std::string Text(const char* chars) { return chars ? std::string(chars) : std::string(); }

std::string Text(const wchar_t* chars) {
  return chars ? Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(chars))) : std::string();
}

// read turns one text argument into the library's 8-bit text.
template <typename Char>
int32_t Run(std::string (*read)(const Char*), const Char* queryStr, TFindCallback callback, void* userData,
            const Char* queryDir, const Char* excludeDir, const Char* queryFilter, int32_t queryCount,
            int32_t queryFrom, ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive,
            ZelvanBool includeDir, ZelvanBool includeFiles, uint16_t timeout, ZelvanBool wideResults) noexcept {
  try {
    SearchArguments a;
    a.QueryStr = read(queryStr);
    a.Callback = callback;
    a.UserData = userData;
    a.QueryDir = read(queryDir);
    a.ExcludeDir = read(excludeDir);
    a.QueryFilter = read(queryFilter);
    a.QueryCount = queryCount;
    a.QueryFrom = queryFrom;
    a.SpaceOr = spaceOr != 0;
    a.WholeWords = wholeWords != 0;
    a.CaseSensitive = caseSensitive != 0;
    a.IncludeDir = includeDir != 0;
    a.IncludeFiles = includeFiles != 0;
    a.Timeout = timeout;
    a.WideResults = wideResults != 0;
    return SearchCall(a);
  } catch (...) {
    return FIND_FAILED;  // the texts' copies could not be made
  }
}

}  // namespace
}  // namespace zelvan

extern "C" {

int ZELVAN_API FindA(const char* queryStr, TFindCallback callback, void* userData, const char* queryDir,
                     const char* excludeDir, const char* queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout) {
  return zelvan::Run<char>(zelvan::Text, queryStr, callback, userData, queryDir, excludeDir, queryFilter, queryCount,
                           queryFrom, spaceOr, wholeWords, caseSensitive, includeDir, includeFiles, timeout, 0);
}

int ZELVAN_API FindW(const wchar_t* queryStr, TFindCallback callback, void* userData, const wchar_t* queryDir,
                     const wchar_t* excludeDir, const wchar_t* queryFilter, int queryCount, int queryFrom,
                     ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                     ZelvanBool includeFiles, unsigned short timeout) {
  return zelvan::Run<wchar_t>(zelvan::Text, queryStr, callback, userData, queryDir, excludeDir, queryFilter, queryCount,
                              queryFrom, spaceOr, wholeWords, caseSensitive, includeDir, includeFiles, timeout, 1);
}

int ZELVAN_API FindD(const char* queryStr, TFindCallback callback, void* userData, const char* queryDir,
                     const char* excludeDir, const char* queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout, ZelvanBool wideResults) {
  // Held before anything can fail, released on every way out.
  const zelvan::HeldReference holdDir(queryDir), holdExclude(excludeDir), holdFilter(queryFilter);
  return zelvan::Run<char>(zelvan::CountedText, queryStr, callback, userData, queryDir, excludeDir, queryFilter,
                           queryCount, queryFrom, spaceOr, wholeWords, caseSensitive, includeDir, includeFiles, timeout,
                           wideResults);
}

}  // extern "C"
