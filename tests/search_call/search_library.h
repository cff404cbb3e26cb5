// The DLL's search exports as a host sees them: looked up by name or by
// ordinal and called with argument slots that the test fills by hand, upper
// bytes of boolean and time-out slots included. A slot is as wide as a
// pointer: 32 bits on x86, a 64-bit register or stack slot on x64.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"
#include "zelvanlib.h"

namespace zelvan::test {

enum class TextForm { Ansi, Wide, Counted };

struct SearchEntry {
  const char* name;
  WORD ordinal;
  TextForm form;
  bool byOrdinal;
  bool structure = false;  // FindExW: the slots go into its structure
};

// Each export, by name.
inline constexpr SearchEntry kFindW{"FindW", 1, TextForm::Wide, false};
inline constexpr SearchEntry kFindA{"FindA", 2, TextForm::Ansi, false};
inline constexpr SearchEntry kUnderscoreFind{"_Find", 3, TextForm::Ansi, false};
inline constexpr SearchEntry kFindD{"FindD", 4, TextForm::Counted, false};
inline constexpr SearchEntry kFindExW{"FindExW", 8, TextForm::Wide, false, true};

// Every way a host can reach a search: each export by name and by ordinal.
std::vector<SearchEntry> AllSearchEntries();
std::string EntryLabel(const SearchEntry& entry);

using Callback = void(__stdcall*)(void* userData, void** items, int32_t itemCount, int32_t total, int32_t reserved);

using Slot = uintptr_t;

// The argument slots in export order; wideResults is passed to FindD only.
// FindExW gets them in its structure: each boolean slot's low byte as its
// flag, the time-out slot's low 32 bits, and cancelEvent.
struct SearchSlots {
  const void* queryStr = nullptr;
  Callback callback = nullptr;
  void* userData = nullptr;
  const void* queryDir = nullptr;
  const void* excludeDir = nullptr;
  const void* queryFilter = nullptr;
  Slot queryCount = 0;
  Slot queryFrom = 0;
  Slot spaceOr = 0;
  Slot wholeWords = 0;
  Slot caseSensitive = 0;
  Slot includeDir = 0;
  Slot includeFiles = 0;
  Slot timeout = 2000;
  Slot wideResults = 0;
  HANDLE cancelEvent = nullptr;
};

// A search through the exports of module, a loaded copy of the DLL.
int32_t CallSearch(HMODULE module, const SearchEntry& entry, const SearchSlots& slots);

// The structure FindExW gets for these slots.
ZelvanFindExParams FindExParams(const SearchSlots& slots);
// FindExW of module, by name, with params as they stand (null included).
int32_t CallFindEx(HMODULE module, const ZelvanFindExParams* params);

// A copy of the built DLL in a folder of its own (nothing lies beside it
// unless a test puts it there), loaded for the object's lifetime.
class SearchLibrary {
 public:
  SearchLibrary();
  // The copy in a subfolder of dir() of that name, or path of subfolders
  // (each made), which may be any the system takes.
  explicit SearchLibrary(const std::wstring& subfolder);
  ~SearchLibrary();
  SearchLibrary(const SearchLibrary&) = delete;
  SearchLibrary& operator=(const SearchLibrary&) = delete;

  const ScratchDir& dir() const { return dir_; }
  // Where the copy lies, with a trailing backslash.
  const std::wstring& folder() const { return folder_; }
  HMODULE module() const { return module_; }
  FARPROC Export(const char* name) const;
  FARPROC Export(WORD ordinal) const;
  int32_t Call(const SearchEntry& entry, const SearchSlots& slots) const;

 private:
  ScratchDir dir_;
  std::wstring folder_;
  HMODULE module_ = nullptr;
};

// The copy all tests of a program share.
const SearchLibrary& Library();

// A FindD string block {reference count, length, characters, 0}; chars may
// hold more than length characters, of which only length count.
class CountedBlock {
 public:
  CountedBlock(int32_t referenceCount, const std::string& chars, int32_t length);
  explicit CountedBlock(const std::string& text, int32_t referenceCount = 1)
      : CountedBlock(referenceCount, text, static_cast<int32_t>(text.size())) {}
  const char* chars() const { return reinterpret_cast<const char*>(words_.data() + 2); }
  int32_t referenceCount() const { return static_cast<int32_t>(words_[0]); }

 private:
  std::vector<uint32_t> words_;
};

// One text argument in the form an entry takes; no text gives a null pointer.
// Wide text is converted from the system ANSI code page.
class TextArgument {
 public:
  TextArgument(TextForm form, const char* text);
  const void* get() const;

 private:
  TextForm form_;
  bool null_;
  std::string ansi_;
  std::wstring wide_;
  std::optional<CountedBlock> counted_;
};

// Whether the callback receives UTF-16 names for this entry and these slots.
bool WideNames(const SearchEntry& entry, const SearchSlots& slots);

// Windows of the endpoint class that belong to this process.
std::vector<HWND> OwnEndpointWindows();

// Waits for one of them to bear a search's name (it has one just before its
// request goes out); null when none does within timeoutMs.
HWND WaitForNamedEndpoint(DWORD timeoutMs);

}  // namespace zelvan::test
