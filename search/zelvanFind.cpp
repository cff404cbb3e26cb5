// The exported search functions. Each argument is a 32-bit stack slot; of a
// boolean slot only the low byte counts and of the time-out slot only the low
// 16 bits, because hosts are free to leave garbage in the rest.
#include <windows.h>

#include <cstdint>
#include <string>

#include "ansiText.h"
#include "countedString.h"
#include "searchCall.h"

namespace zelvan {
namespace {

using Slot = uint32_t;

bool Flag(Slot slot) { return (slot & 0xFF) != 0; }

std::string Text(const char* chars) { return chars ? std::string(chars) : std::string(); }

std::string Text(const wchar_t* chars) {
  return chars ? Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(chars))) : std::string();
}

// read turns one text argument into the library's 8-bit text.
template <typename Char>
int32_t Run(std::string (*read)(const Char*), const Char* queryStr, TFindCallback callback, void* userData,
            const Char* queryDir, const Char* excludeDir, const Char* queryFilter, int32_t queryCount,
            int32_t queryFrom, Slot spaceOr, Slot wholeWords, Slot caseSensitive, Slot includeDir, Slot includeFiles,
            Slot timeout, Slot wideResults) noexcept {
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
    a.SpaceOr = Flag(spaceOr);
    a.WholeWords = Flag(wholeWords);
    a.CaseSensitive = Flag(caseSensitive);
    a.IncludeDir = Flag(includeDir);
    a.IncludeFiles = Flag(includeFiles);
    a.Timeout = static_cast<uint16_t>(timeout & 0xFFFF);
    a.WideResults = Flag(wideResults);
    return SearchCall(a);
  } catch (...) {
    return FIND_FAILED;  // the texts' copies could not be made
  }
}

}  // namespace
}  // namespace zelvan

using zelvan::Slot;
using zelvan::TFindCallback;

extern "C" {

__stdcall int32_t FindA(const char* queryStr, TFindCallback callback, void* userData, const char* queryDir,
                        const char* excludeDir, const char* queryFilter, int32_t queryCount, int32_t queryFrom,
                        Slot spaceOr, Slot wholeWords, Slot caseSensitive, Slot includeDir, Slot includeFiles,
                        Slot timeout) {
  return zelvan::Run<char>(zelvan::Text, queryStr, callback, userData, queryDir, excludeDir, queryFilter, queryCount,
                           queryFrom, spaceOr, wholeWords, caseSensitive, includeDir, includeFiles, timeout, 0);
}

__stdcall int32_t FindW(const wchar_t* queryStr, TFindCallback callback, void* userData, const wchar_t* queryDir,
                        const wchar_t* excludeDir, const wchar_t* queryFilter, int32_t queryCount, int32_t queryFrom,
                        Slot spaceOr, Slot wholeWords, Slot caseSensitive, Slot includeDir, Slot includeFiles,
                        Slot timeout) {
  return zelvan::Run<wchar_t>(zelvan::Text, queryStr, callback, userData, queryDir, excludeDir, queryFilter, queryCount,
                              queryFrom, spaceOr, wholeWords, caseSensitive, includeDir, includeFiles, timeout, 1);
}

__stdcall int32_t FindD(const char* queryStr, TFindCallback callback, void* userData, const char* queryDir,
                        const char* excludeDir, const char* queryFilter, int32_t queryCount, int32_t queryFrom,
                        Slot spaceOr, Slot wholeWords, Slot caseSensitive, Slot includeDir, Slot includeFiles,
                        Slot timeout, Slot wideResults) {
  // Held before anything can fail, released on every way out.
  const zelvan::HeldReference holdDir(queryDir), holdExclude(excludeDir), holdFilter(queryFilter);
  return zelvan::Run<char>(zelvan::CountedText, queryStr, callback, userData, queryDir, excludeDir, queryFilter,
                           queryCount, queryFrom, spaceOr, wholeWords, caseSensitive, includeDir, includeFiles, timeout,
                           wideResults);
}

}  // extern "C"
