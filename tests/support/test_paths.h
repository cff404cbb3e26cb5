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
  std::string WriteFile(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace zelvan::test
