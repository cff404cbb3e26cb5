#include "tests/search_call/search_library.h"

#include <stdexcept>

namespace zelvan::test {
namespace {

using Search14 = int32_t(__stdcall*)(Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot,
                                     Slot);
using Search15 = int32_t(__stdcall*)(Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot, Slot,
                                     Slot);

Slot Pointer(const void* p) { return reinterpret_cast<Slot>(p); }

BOOL CALLBACK KeepOwnEndpoint(HWND window, LPARAM list) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (process == GetCurrentProcessId() && std::string(className) == "TPUtilWindow") {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

}  // namespace

std::vector<SearchEntry> AllSearchEntries() {
  std::vector<SearchEntry> entries;
  for (bool byOrdinal : {false, true}) {
    for (SearchEntry entry : {kFindW, kFindA, kUnderscoreFind, kFindD}) {
      entry.byOrdinal = byOrdinal;
      entries.push_back(entry);
    }
  }
  return entries;
}

std::string EntryLabel(const SearchEntry& entry) {
  return entry.byOrdinal ? "ordinal" + std::to_string(entry.ordinal) : std::string(entry.name);
}

SearchLibrary::SearchLibrary() : SearchLibrary(std::wstring()) {}

SearchLibrary::SearchLibrary(const std::wstring& subfolder)
    : folder_(subfolder.empty() ? Wide(dir_.path()) : dir_.MakeDir(subfolder) + L"\\") {
  const std::wstring path = folder_ + Wide(kLibraryFile);
  if (!CopyFileW(Wide(BinDir() + kLibraryFile).c_str(), path.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy the library");
  }
  module_ = LoadLibraryW(path.c_str());
  if (!module_) throw std::runtime_error("cannot load the library's copy, error " + std::to_string(GetLastError()));
}

SearchLibrary::~SearchLibrary() { FreeLibrary(module_); }

FARPROC SearchLibrary::Export(const char* name) const { return GetProcAddress(module_, name); }

FARPROC SearchLibrary::Export(WORD ordinal) const {
  return GetProcAddress(module_, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)));
}

int32_t SearchLibrary::Call(const SearchEntry& entry, const SearchSlots& slots) const {
  return CallSearch(module_, entry, slots);
}

ZelvanFindExParams FindExParams(const SearchSlots& s) {
  const auto flag = [](Slot slot, unsigned bit) { return (slot & 0xFF) != 0 ? bit : 0u; };
  return {.cbSize = sizeof(ZelvanFindExParams),
          .queryStr = static_cast<const wchar_t*>(s.queryStr),
          .queryDir = static_cast<const wchar_t*>(s.queryDir),
          .excludeDir = static_cast<const wchar_t*>(s.excludeDir),
          .queryFilter = static_cast<const wchar_t*>(s.queryFilter),
          .queryCount = static_cast<int>(s.queryCount),
          .queryFrom = static_cast<int>(s.queryFrom),
          .flags = flag(s.spaceOr, ZELVAN_FIND_SPACE_OR) | flag(s.wholeWords, ZELVAN_FIND_WHOLE_WORDS) |
                   flag(s.caseSensitive, ZELVAN_FIND_CASE_SENSITIVE) | flag(s.includeDir, ZELVAN_FIND_INCLUDE_DIR) |
                   flag(s.includeFiles, ZELVAN_FIND_INCLUDE_FILES),
          .timeout = static_cast<unsigned>(s.timeout),
          .callback = reinterpret_cast<TFindCallback>(s.callback),
          .userData = s.userData,
          .cancelEvent = s.cancelEvent};
}

int32_t CallFindEx(HMODULE module, const ZelvanFindExParams* params) {
  const FARPROC address = GetProcAddress(module, "FindExW");
  if (!address) throw std::runtime_error("FindExW is not exported");
  return reinterpret_cast<int32_t(__stdcall*)(const ZelvanFindExParams*)>(reinterpret_cast<void*>(address))(params);
}

int32_t CallSearch(HMODULE module, const SearchEntry& entry, const SearchSlots& s) {
  const FARPROC address = GetProcAddress(
      module, entry.byOrdinal ? reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(entry.ordinal)) : entry.name);
  if (!address) throw std::runtime_error(EntryLabel(entry) + " is not exported");
  if (entry.structure) {
    const ZelvanFindExParams params = FindExParams(s);
    return reinterpret_cast<int32_t(__stdcall*)(const ZelvanFindExParams*)>(reinterpret_cast<void*>(address))(&params);
  }
  const Slot q = Pointer(s.queryStr), cb = Pointer(reinterpret_cast<const void*>(s.callback)), ud = Pointer(s.userData),
             dir = Pointer(s.queryDir), ex = Pointer(s.excludeDir), filter = Pointer(s.queryFilter);
  if (entry.form == TextForm::Counted) {
    return reinterpret_cast<Search15>(reinterpret_cast<void*>(address))(
        q, cb, ud, dir, ex, filter, s.queryCount, s.queryFrom, s.spaceOr, s.wholeWords, s.caseSensitive, s.includeDir,
        s.includeFiles, s.timeout, s.wideResults);
  }
  return reinterpret_cast<Search14>(reinterpret_cast<void*>(address))(
      q, cb, ud, dir, ex, filter, s.queryCount, s.queryFrom, s.spaceOr, s.wholeWords, s.caseSensitive, s.includeDir,
      s.includeFiles, s.timeout);
}

const SearchLibrary& Library() {
  static const SearchLibrary library;
  return library;
}

CountedBlock::CountedBlock(int32_t referenceCount, const std::string& chars, int32_t length)
    : words_(2 + (chars.size() + 1 + 3) / 4, 0) {
  words_[0] = static_cast<uint32_t>(referenceCount);
  words_[1] = static_cast<uint32_t>(length);
  chars.copy(reinterpret_cast<char*>(words_.data() + 2), chars.size());
}

TextArgument::TextArgument(TextForm form, const char* text) : form_(form), null_(text == nullptr) {
  if (null_) return;
  ansi_ = text;
  wide_ = Wide(ansi_);
  counted_.emplace(ansi_);
}

const void* TextArgument::get() const {
  if (null_) return nullptr;
  switch (form_) {
    case TextForm::Wide:
      return wide_.c_str();
    case TextForm::Counted:
      return counted_->chars();
    case TextForm::Ansi:
      break;
  }
  return ansi_.c_str();
}

bool WideNames(const SearchEntry& entry, const SearchSlots& slots) {
  return entry.form == TextForm::Wide || (entry.form == TextForm::Counted && (slots.wideResults & 0xFF) != 0);
}

std::vector<HWND> OwnEndpointWindows() {
  std::vector<HWND> found;
  EnumWindows(&KeepOwnEndpoint, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND WaitForNamedEndpoint(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  do {
    for (HWND window : OwnEndpointWindows()) {
      char title[64] = {};
      GetWindowTextA(window, title, sizeof title);
      if (title[0] == 'T') return window;
    }
    Sleep(1);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

}  // namespace zelvan::test
