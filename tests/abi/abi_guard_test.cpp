// The built DLL's binary interface as hosts see it: what it imports, what it
// exports, what its version resource says, and whether Windows will call the
// callback guard's exception handler.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_library.h"
#include "tests/support/test_paths.h"

namespace {

struct ExpectedExport {
  const char* name;
  WORD ordinal;
};

// The whole export table, base 1, undecorated names.
const std::vector<ExpectedExport> kExports = {
    {"FindW", 1},
    {"FindA", 2},
    {"_Find", 3},
    {"FindD", 4},
    {"LaunchZelvan", 5},
    {"IsZelvanRunning", 6},
    {"CheckRequirement", 7},
    {"FindExW", 8},
};

class DllImage : public testing::Test {
 protected:
  void SetUp() override {
    path_ = zelvan::test::BinDir() + zelvan::test::kLibraryFile;
    module_ = LoadLibraryExA(path_.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module_, nullptr) << path_;
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  const BYTE* base() const { return reinterpret_cast<const BYTE*>(module_); }
  const IMAGE_NT_HEADERS& Headers() const {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base());
    // PE32 or PE32+: the loader maps only a DLL of the program's architecture.
    return *reinterpret_cast<const IMAGE_NT_HEADERS*>(base() + dos->e_lfanew);
  }
  const IMAGE_DATA_DIRECTORY& Directory(int index) const { return Headers().OptionalHeader.DataDirectory[index]; }
  template <typename T>
  const T* At(DWORD rva) const {
    return reinterpret_cast<const T*>(base() + rva);
  }

  std::string path_;
  HMODULE module_ = nullptr;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
  return s;
}

bool IsSystemDll(const std::string& name) {
  static const std::set<std::string> system = {"kernel32.dll", "user32.dll",  "advapi32.dll",
                                               "shell32.dll",  "version.dll", "msvcrt.dll"};
  const std::string lower = Lower(name);
  return system.count(lower) != 0 || lower.rfind("api-ms-win-crt-", 0) == 0;
}

TEST_F(DllImage, ImportsSystemDllsOnly) {
  const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
  ASSERT_NE(dir.VirtualAddress, 0u);
  std::vector<std::string> imported;
  for (auto* d = At<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress); d->Name != 0; ++d) {
    imported.push_back(At<char>(d->Name));
  }
  EXPECT_FALSE(imported.empty());
  for (const std::string& name : imported) EXPECT_TRUE(IsSystemDll(name)) << "imports " << name;
}

TEST_F(DllImage, ExportsExactlyTheTable) {
  const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
  ASSERT_NE(dir.VirtualAddress, 0u);
  const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(dir.VirtualAddress);
  EXPECT_STREQ(At<char>(exports->Name), zelvan::test::kLibraryFile);
  EXPECT_EQ(exports->Base, 1u);
  EXPECT_EQ(exports->NumberOfFunctions, kExports.size()) << "ordinals without names, or gaps";
  ASSERT_EQ(exports->NumberOfNames, kExports.size());
  const auto* names = At<DWORD>(exports->AddressOfNames);
  const auto* ordinals = At<WORD>(exports->AddressOfNameOrdinals);
  std::vector<ExpectedExport> found;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    found.push_back({At<char>(names[i]), static_cast<WORD>(ordinals[i] + exports->Base)});
  }
  for (const ExpectedExport& want : kExports) {
    const auto hit = std::find_if(found.begin(), found.end(),
                                  [&](const ExpectedExport& e) { return std::string(e.name) == want.name; });
    ASSERT_NE(hit, found.end()) << want.name << " is not exported";
    EXPECT_EQ(hit->ordinal, want.ordinal) << want.name;
  }
}

// The older name is the same entry, not a copy or a forwarder.
TEST_F(DllImage, FindAliasIsTheSameEntry) {
  const FARPROC findA = GetProcAddress(module_, "FindA");
  ASSERT_NE(findA, nullptr);
  EXPECT_EQ(GetProcAddress(module_, "_Find"), findA);
  EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(3)), findA);
}

std::string VersionString(const std::vector<char>& block, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
  if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return {};
  return std::string(value, strnlen(value, length));
}

TEST_F(DllImage, VersionResource) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
  ASSERT_NE(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));

  WORD* translations = nullptr;
  ASSERT_TRUE(
      VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length));
  ASSERT_EQ(length, 4u) << "exactly one translation";
  EXPECT_EQ(translations[0], 0x0409);
  EXPECT_EQ(translations[1], 0x04E4);

  EXPECT_EQ(VersionString(block, "FileVersion"), "0.1.1.0");
  EXPECT_EQ(VersionString(block, "ProductVersion"), "1.0.0.0");
  EXPECT_NE(VersionString(block, "CompanyName"), "");
  EXPECT_NE(VersionString(block, "FileDescription"), "");
  for (const char* empty : {"InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                            "Comments", "PrivateBuild", "SpecialBuild"}) {
    EXPECT_EQ(VersionString(block, empty), "") << empty;
  }
}

#if defined(__i386__)
// The handler the callback guard registers, as an offset into the DLL: read
// from the head of the thread's handler chain inside a callback of a real
// search.
void __stdcall NoteChainHead(void* userData, void**, int32_t, int32_t, int32_t) {
  void* const* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  *static_cast<void**>(userData) = head[1];
}

DWORD GuardHandlerOffset() {
  using namespace zelvan::test;
  const SearchLibrary library;
  const ScriptedPeer peer({.reply = R"({"count":0})"});
  void* handler = nullptr;
  SearchSlots slots;
  slots.callback = &NoteChainHead;
  slots.userData = &handler;
  library.Call({"FindA", 2, TextForm::Ansi, false}, slots);
  HMODULE owner = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<const char*>(handler), &owner);
  if (!handler || owner != library.module()) return 0;
  return static_cast<DWORD>(static_cast<const BYTE*>(handler) - reinterpret_cast<const BYTE*>(owner));
}

// The guard puts an exception-registration record of its own on the chain.
// Windows calls a handler in this DLL only when it lies in executable code,
// the DLL does not declare that it has none, and the DLL either carries no
// SafeSEH table or lists the handler in it. Wine checks none of this, so a
// toolchain that starts writing such a table would disable the guard on
// Windows alone; the image itself is read.
TEST_F(DllImage, WindowsWillCallTheCallbackGuardsHandler) {
  const DWORD handler = GuardHandlerOffset();
  ASSERT_NE(handler, 0u) << "inside a callback the chain's head is no handler of the DLL";
  const IMAGE_NT_HEADERS& nt = Headers();
  const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(&nt);
  const auto* code = std::find_if(sections, sections + nt.FileHeader.NumberOfSections, [&](const auto& section) {
    return handler >= section.VirtualAddress && handler - section.VirtualAddress < section.Misc.VirtualSize;
  });
  ASSERT_NE(code, sections + nt.FileHeader.NumberOfSections);
  EXPECT_TRUE(code->Characteristics & IMAGE_SCN_MEM_EXECUTE);
  EXPECT_EQ(nt.OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NO_SEH, 0);

  const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG);
  if (dir.VirtualAddress == 0) return;  // no load configuration, so no table
  const auto& config = *At<IMAGE_LOAD_CONFIG_DIRECTORY32>(dir.VirtualAddress);
  if (config.Size < offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, SEHandlerCount) + sizeof config.SEHandlerCount) return;
  if (config.SEHandlerTable == 0) return;
  // A table, even an empty one, admits only the handlers it lists. Its
  // address is relocated with the image; its entries are offsets.
  const DWORD* table = At<DWORD>(config.SEHandlerTable - static_cast<DWORD>(reinterpret_cast<uintptr_t>(base())));
  EXPECT_NE(std::find(table, table + config.SEHandlerCount, handler), table + config.SEHandlerCount)
      << "the SafeSEH table does not list the callback guard's handler";
}
#endif  // x64 finds handlers through the image's unwind tables, not a chain

}  // namespace
