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

// The host's texts are converted inside the guard: that can fail for want of
// memory.
template <typename Char>
int32_t Find(std::u16string (*convert)(const Char*), const Char* queryStr, TFindCallback callback, void* userData,
             const Char* queryDir, const Char* excludeDir, const Char* queryFilter, int queryCount, int queryFrom,
             uint32_t flags, uint32_t timeout, bool wideResults, void* cancelEvent = nullptr) noexcept {
  try {
    return SearchCall(
        MakeSearchArguments({convert(queryStr), convert(queryDir), convert(excludeDir), convert(queryFilter)},
                            queryCount, queryFrom, flags, callback, userData, timeout, wideResults, cancelEvent));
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
  return zelvan::Find<char>(zelvan::Text, queryStr, callback, userData, queryDir, excludeDir, queryFilter, queryCount,
                            queryFrom, zelvan::FlagBits(spaceOr, wholeWords, caseSensitive, includeDir, includeFiles),
                            timeout, false);
}

int ZELVAN_API FindW(const wchar_t* queryStr, TFindCallback callback, void* userData, const wchar_t* queryDir,
                     const wchar_t* excludeDir, const wchar_t* queryFilter, int queryCount, int queryFrom,
                     ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                     ZelvanBool includeFiles, unsigned short timeout) {
  return zelvan::Find<wchar_t>(
      zelvan::Text, queryStr, callback, userData, queryDir, excludeDir, queryFilter, queryCount, queryFrom,
      zelvan::FlagBits(spaceOr, wholeWords, caseSensitive, includeDir, includeFiles), timeout, true);
}

int ZELVAN_API FindD(const char* queryStr, TFindCallback callback, void* userData, const char* queryDir,
                     const char* excludeDir, const char* queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout, ZelvanBool wideResults) {
  // Held before anything can fail, released on every way out.
  const zelvan::HeldReference holdDir(queryDir), holdExclude(excludeDir), holdFilter(queryFilter);
  return zelvan::Find<char>(
      zelvan::CountedUtf16, queryStr, callback, userData, queryDir, excludeDir, queryFilter, queryCount, queryFrom,
      zelvan::FlagBits(spaceOr, wholeWords, caseSensitive, includeDir, includeFiles), timeout, wideResults != 0);
}

int ZELVAN_API FindExW(const ZelvanFindExParams* params) {
  // A structure of another size may lay its members out otherwise: nothing
  // of it is read.
  if (!params || params->cbSize != sizeof(ZelvanFindExParams)) return FIND_INVALID_SIZE;
  const ZelvanFindExParams& p = *params;
  return zelvan::Find<wchar_t>(zelvan::Text, p.queryStr, p.callback, p.userData, p.queryDir, p.excludeDir,
                               p.queryFilter, p.queryCount, p.queryFrom, p.flags, p.timeout, true, p.cancelEvent);
}

}  // extern "C"
