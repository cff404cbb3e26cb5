#include "tests/support/test_paths.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "platform/handles.h"

namespace zelvan::test {
namespace {

void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA entry;
  UniqueFindHandle find(FindFirstFileA((dir + "*").c_str(), &entry));
  if (find) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string full = dir + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full + "\\");
      } else {
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(find.get(), &entry));
  }
  find.reset();
  RemoveDirectoryA(dir.c_str());
}

}  // namespace

std::string BinDir() {
  char buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  std::string path(buffer, length);
  return path.substr(0, path.find_last_of('\\') + 1);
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
  for (;;) {
    path_ = std::string(temp) + "zelvan-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(counter++) + "\\";
    if (CreateDirectoryA(path_.c_str(), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create " + path_);
  }
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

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
