// What zelvan-find writes for names beyond the ANSI code page: UTF-16 into a
// console, the names' UTF-8 bytes into a pipe, ASCII with \u escapes as JSON.
#include <windows.h>
// After windows.h, which it needs.
#include <io.h>

#include <gtest/gtest.h>

#include <string>

#include "contract/search_application.h"
#include "platform/ansi_text.h"
#include "platform/handles.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"

namespace zelvan::test {
namespace {

constexpr DWORD kGenerous = 30000;

struct NamedFile {
  const wchar_t* name;
  const char* query;  // a word no other name holds
  const char* utf8;
  const char* json;
};

const NamedFile kFiles[] = {
    {L"caf\u00e9 alpha.txt", "alpha", "caf\xc3\xa9 alpha.txt", "caf\\u00e9 alpha.txt"},
    {L"\u4e2d beta.txt", "beta", "\xe4\xb8\xad beta.txt", "\\u4e2d beta.txt"},
    {L"\U0001F600 gamma.txt", "gamma", "\xf0\x9f\x98\x80 gamma.txt", "\\ud83d\\ude00 gamma.txt"},
};

// The files in a scratch folder, and the stand-in application serving it.
class NamedTree {
 public:
  NamedTree() : root_(scratch_.path().substr(0, scratch_.path().size() - 1)) {
    for (const NamedFile& file : kFiles) {
      UniqueKernelHandle handle(CreateFileW(Wide(file.name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
      if (handle.get() == INVALID_HANDLE_VALUE) {
        handle.release();
        ADD_FAILURE() << "cannot create " << file.utf8;
      }
    }
  }
  // The scratch folder's own clean-up walks with the ANSI API, which cannot
  // name these files.
  ~NamedTree() {
    if (HWND marker = FindWindowA(nullptr, kRunningMarkerTitle)) PostMessageA(marker, WM_CLOSE, 0, 0);
    app_.Wait(kGenerous);
    for (const NamedFile& file : kFiles) DeleteFileW(Wide(file.name).c_str());
  }

  // The expectations take the folder's ANSI spelling for its UTF-8 and UTF-16
  // ones, which holds for ASCII only.
  bool Usable() { return IsAscii(root_) && WaitForWindow(kEndpointWindowClass, SERVER_WINDOW_NAME, kGenerous); }
  // Without a trailing backslash, which would quote the closing quote.
  const std::string& root() const { return root_; }
  std::wstring Wide(const wchar_t* name) const { return std::wstring(root_.begin(), root_.end()) + L"\\" + name; }

 private:
  ScratchDir scratch_;
  std::string root_;
  ChildProcess app_{BinDir() + "..\\app\\zelvan.exe", "-tray --root \"" + root_ + "\""};
};

// Runs zelvan-find for one file's word with its output on `out` and its
// messages on this test's standard error; returns its exit code.
DWORD RunFind(const NamedTree& tree, const NamedFile& file, const char* options, HANDLE out) {
  const std::string program = BinDir() + ZELVAN_FIND_FILE_NAME;
  const std::string line = "\"" + program + "\" " + options + " -t 30000 --dir \"" + tree.root() + "\" " + file.query;
  UniqueKernelHandle errors;
  DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(_get_osfhandle(2)), GetCurrentProcess(), errors.put(),
                  0, TRUE, DUPLICATE_SAME_ACCESS);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = errors.get();
  const PROCESS_INFORMATION info = StartProcess(program, line, true, startup);
  CloseHandle(info.hThread);
  const UniqueKernelHandle process(info.hProcess);
  if (WaitForSingleObject(process.get(), kGenerous) != WAIT_OBJECT_0) TerminateProcess(process.get(), STILL_ACTIVE);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.get(), &code);
  return code;
}

// The output is a few hundred bytes, far less than the pipe holds.
std::string RunIntoPipe(const NamedTree& tree, const NamedFile& file, const char* options) {
  UniqueKernelHandle read, write;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read.put(), write.put(), &inherit, 0)) return "no pipe";
  SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
  EXPECT_EQ(RunFind(tree, file, options, write.get()), 0u) << options << " " << file.query;
  write.reset();
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read.get(), buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  return bytes;
}

std::string JsonEscaped(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

TEST(ZelvanFindOutputTest, WritesUtf8IntoAPipe) {
  NamedTree tree;
  ASSERT_TRUE(tree.Usable());
  for (const NamedFile& file : kFiles) {
    EXPECT_EQ(RunIntoPipe(tree, file, ""),
              tree.root() + "\\" + file.utf8 + "\r\n-- 1 names delivered, 1 matches in all\r\n")
        << file.query;
  }
}

TEST(ZelvanFindOutputTest, WritesAsciiJson) {
  NamedTree tree;
  ASSERT_TRUE(tree.Usable());
  for (const NamedFile& file : kFiles) {
    EXPECT_EQ(RunIntoPipe(tree, file, "--json"),
              "{\"total\":1,\"names\":[\"" + JsonEscaped(tree.root()) + "\\\\" + file.json + "\"]}\r\n")
        << file.query;
  }
}

// A console of this process's own unless it has a usable one: under Wine a
// program started without a terminal is attached to one it cannot open.
bool UsableConsole() {
  const HANDLE console =
      CreateFileA("CONOUT$", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (console != INVALID_HANDLE_VALUE) return CloseHandle(console);
  FreeConsole();
  return AllocConsole();
}

TEST(ZelvanFindOutputTest, WritesUtf16IntoAConsole) {
  NamedTree tree;
  ASSERT_TRUE(tree.Usable());
  ASSERT_TRUE(UsableConsole()) << "no console (error " << GetLastError() << ")";
  for (const NamedFile& file : kFiles) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE created = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE) << "no screen buffer (error " << GetLastError() << ")";
    const UniqueKernelHandle screen(created);
    ASSERT_EQ(RunFind(tree, file, "", screen.get()), 0u) << file.query;
    // Read on across the rows, so that a line that wrapped reads whole; the
    // cell after the name is blank.
    const std::wstring name = tree.Wide(file.name);
    std::wstring cells(name.size() + 1, L'\0');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(screen.get(), cells.data(), static_cast<DWORD>(cells.size()), {0, 0}, &got);
    EXPECT_EQ(cells, name + L' ') << file.query;
  }
}

}  // namespace
}  // namespace zelvan::test
