#include "tests/support/test_paths.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "platform/handles.h"

namespace zelvan::test {
namespace {

// Wide, so that names the code page cannot spell go too.
void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((dir + L"*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = dir + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full + L"\\");
      } else {
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find.get(), &entry));
  }
  find.reset();
  RemoveDirectoryW(dir.c_str());
}

constexpr char kScratchPrefix[] = "zelvan-test-";

// A program is known by its process id and its start time, since Wine hands
// the same ids out again soon: "<id>-<start>". Empty when it has ended.
std::string ProgramTag(DWORD id) {
  const UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
  if (!process || WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) return {};
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return {};
  const uint64_t start = (uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
  return std::to_string(id) + "-" + std::to_string(start);
}

// A copy of the DLL cannot be deleted while it is mapped, and the library pins
// itself, so a folder with one in it outlives the program that loaded it. The
// next program removes what ended programs left behind.
void RemoveFoldersOfEndedPrograms(const std::string& temp) {
  WIN32_FIND_DATAA entry;
  UniqueFindHandle find(FindFirstFileA((temp + kScratchPrefix + "*").c_str(), &entry));
  if (!find) return;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    const std::string tag = entry.cFileName + sizeof kScratchPrefix - 1;  // "<id>-<start>-<n>"
    const std::string owner = tag.substr(0, tag.rfind('-'));
    if (owner == ProgramTag(std::strtoul(owner.c_str(), nullptr, 10))) continue;
    RemoveTree(Wide(temp + entry.cFileName + "\\"));
  } while (FindNextFileA(find.get(), &entry));
}

}  // namespace

std::string BinDir() {
  char buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  std::string path(buffer, length);
  return path.substr(0, path.find_last_of('\\') + 1);
}

std::wstring Wide(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  return wide;
}

bool AnsiCanSpell(const std::wstring& name) {
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr, &lost);
  return size > 0 && !lost;
}

std::string HelperProgram(const char* variable, const std::string& builtIn) {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA(variable, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : builtIn;
}

ScratchDir::ScratchDir() {
  static std::atomic<unsigned> counter{0};
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  static const std::string own = (RemoveFoldersOfEndedPrograms(temp), ProgramTag(GetCurrentProcessId()));
  for (;;) {
    path_ = std::string(temp) + kScratchPrefix + own + "-" + std::to_string(counter++) + "\\";
    if (CreateDirectoryA(path_.c_str(), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create " + path_);
  }
}

ScratchDir::~ScratchDir() { RemoveTree(Wide(path_)); }

std::string ScratchDir::Copy(const std::string& source, const std::string& name) const {
  const std::string target = path_ + name;
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) throw std::runtime_error("cannot copy " + source);
  return target;
}

std::string ScratchDir::MakeDir(const std::string& name) const {
  const std::string target = path_ + name;
  if (!CreateDirectoryA(target.c_str(), nullptr)) throw std::runtime_error("cannot create " + target);
  return target;
}

std::wstring ScratchDir::Copy(const std::string& source, const std::wstring& name) const {
  const std::wstring target = Wide(path_) + name;
  if (!CopyFileW(Wide(source).c_str(), target.c_str(), FALSE)) throw std::runtime_error("cannot copy " + source);
  return target;
}

std::wstring ScratchDir::MakeDir(const std::wstring& name) const {
  const std::wstring target = Wide(path_) + name;
  for (size_t cut = name.find(L'\\'); cut != std::wstring::npos; cut = name.find(L'\\', cut + 1)) {
    CreateDirectoryW((Wide(path_) + name.substr(0, cut)).c_str(), nullptr);
  }
  if (!CreateDirectoryW(target.c_str(), nullptr)) {
    throw std::runtime_error("cannot create a folder of " + std::to_string(target.size()) + " characters in " + path_);
  }
  return target;
}

std::string ScratchDir::WriteFile(const std::string& name, const std::string& content) const {
  const std::string target = path_ + name;
  UniqueKernelHandle file(
      CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    throw std::runtime_error("cannot write " + target);
  }
  DWORD written = 0;
  ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  return target;
}

}  // namespace zelvan::test
