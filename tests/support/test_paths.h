// Where test programs find the DLL, the fixtures and scratch folders.
#pragma once

#include <string>

namespace zelvan::test {

// The DLL of the running program's architecture.
#ifdef _WIN64
inline constexpr char kLibraryFile[] = "zelvanlib64.dll";
#else
inline constexpr char kLibraryFile[] = "zelvanlib.dll";
#endif

// The folder of the running test program, with a trailing backslash. The DLL,
// the fixtures and the helper programs are built into it.
std::string BinDir();

// ANSI text of the system code page as the system's wide calls take it.
std::wstring Wide(const std::string& ansi);

// A folder name in Chinese and Greek letters: a user name in another script
// puts every per-user installation under such a folder.
inline constexpr wchar_t kForeignName[] = L"\u4E2D\u6587 \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC";
// Whether the system's 8-bit calls keep name as it is; a test of the wide
// calls shows nothing with a name they keep.
bool AnsiCanSpell(const std::wstring& name);

// The program the environment variable names, else builtIn: the tests across
// architectures run a helper program of the other build.
std::string HelperProgram(const char* variable, const std::string& builtIn);

// A new empty folder under the system's temporary folder, removed with
// everything in it, whatever its names, when the object dies.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Path with a trailing backslash.
  const std::string& path() const { return path_; }
  std::string Copy(const std::string& source, const std::string& name) const;
  std::string MakeDir(const std::string& name) const;
  // The same for names the code page cannot spell and paths of any length
  // the system takes; name may hold '\\', and MakeDir makes every level.
  std::wstring Copy(const std::string& source, const std::wstring& name) const;
  std::wstring MakeDir(const std::wstring& name) const;
  std::string WriteFile(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace zelvan::test
