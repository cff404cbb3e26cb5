// What zelvan-find writes for the stand-in application's names: for names
// beyond the ANSI code page UTF-16 into a console, their UTF-8 bytes into a
// pipe, ASCII with \u escapes as JSON; its summary, --check, its version.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/search_application.h"
#include "platform/ansi_text.h"
#include "platform/handles.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"
#include "tests/tools/zelvan_find/tool_run.h"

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
    // Found only when the tool takes "-dash" for a word, not an option.
    {L"-dash delta.txt", "-- -dash", "-dash delta.txt", "-dash delta.txt"},
};
// Every name above holds it.
constexpr char kCommonWord[] = "txt";
constexpr int kCommonMatches = 4;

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
  bool Usable() { return IsAscii(root_) && WaitForWindow(kEndpointWindowClass, kServerWindowName, kGenerous); }
  // Without a trailing backslash, which would quote the closing quote.
  const std::string& root() const { return root_; }
  std::wstring Wide(const wchar_t* name) const { return std::wstring(root_.begin(), root_.end()) + L"\\" + name; }

 private:
  ScratchDir scratch_;
  std::string root_;
  ChildProcess app_{BinDir() + "..\\app\\zelvan.exe", "-tray --root \"" + root_ + "\""};
};

// A search of the tree's folder for the query.
std::string SearchArguments(const NamedTree& tree, const std::string& options, const std::string& query) {
  return options + " -t 30000 --dir \"" + tree.root() + "\" " + query;
}

std::string JsonEscaped(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

std::string LastLine(const std::string& out) {
  const size_t end = out.size() >= 2 ? out.size() - 2 : 0;
  const size_t start = out.rfind('\n', end ? end - 1 : 0);
  return out.substr(start == std::string::npos ? 0 : start + 1);
}

// Every run into a pipe, against one stand-in: each name in UTF-8 and as
// ASCII JSON, the summary's counts, the state --check reports.
TEST(ZelvanFindOutputTest, PrintsIntoAPipe) {
  struct PipeCase {
    std::string arguments;
    std::string out;
    // Where the application decides the names' order, only the summary.
    bool summaryOnly = false;
  };
  NamedTree tree;
  ASSERT_TRUE(tree.Usable());
  std::vector<PipeCase> cases;
  for (const NamedFile& file : kFiles) {
    cases.push_back({SearchArguments(tree, "", file.query),
                     tree.root() + "\\" + file.utf8 + "\r\n-- 1 name delivered, 1 match in all\r\n"});
    cases.push_back(
        {SearchArguments(tree, "--json", file.query),
         "{\"code\":0,\"total\":1,\"names\":[\"" + JsonEscaped(tree.root()) + "\\\\" + file.json + "\"]}\r\n"});
  }
  const std::string all = std::to_string(kCommonMatches);
  const std::string everyName = "-- " + all + " names delivered, " + all + " matches in all\r\n";
  cases.push_back({SearchArguments(tree, "", kCommonWord), everyName, true});
  cases.push_back(
      {SearchArguments(tree, "-n 1", kCommonWord), "-- 1 name delivered, " + all + " matches in all\r\n", true});
  // No limit of the tool's own: the stand-in delivers every match.
  cases.push_back({SearchArguments(tree, "-n 0", kCommonWord), everyName, true});
  cases.push_back(
      {SearchArguments(tree, "--from 100", kCommonWord), "-- 0 names delivered, " + all + " matches in all\r\n"});
  cases.push_back({SearchArguments(tree, "--filter *.txt", ""), everyName, true});
  cases.push_back({"--check --json", "{\"code\":0,\"state\":\"ready: the application is running\"}\r\n"});
  cases.push_back({"--check", "0 ready: the application is running\r\n"});

  for (const PipeCase& c : cases) {
    const ToolRun run = RunTool(c.arguments);
    EXPECT_EQ(run.code, 0u) << c.arguments;
    EXPECT_EQ(c.summaryOnly ? LastLine(run.out) : run.out, c.out) << c.arguments;
    EXPECT_EQ(run.errors, "") << c.arguments;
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
    const ToolRun run = RunTool(SearchArguments(tree, "", file.query), screen.get());
    ASSERT_EQ(run.code, 0u) << file.query << ": " << run.errors;
    // Read on across the rows, so that a line that wrapped reads whole; the
    // cell after the name is blank.
    const std::wstring name = tree.Wide(file.name);
    std::wstring cells(name.size() + 1, L'\0');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(screen.get(), cells.data(), static_cast<DWORD>(cells.size()), {0, 0}, &got);
    EXPECT_EQ(cells, name + L' ') << file.query;
  }
}

TEST(ZelvanFindOutputTest, VersionNamesTheToolAndTheLibraryItLoaded) {
  const ToolRun run = RunTool("--version");
  EXPECT_EQ(run.code, 0u);
  const std::string expected = std::string("zelvan-find ") + ZELVAN_VERSION + "\r\nlibrary: " + BinDir() +
                               kLibraryFile + ", file version 0.1.1.0\r\n";
  // The loader's spelling of the folder may differ in letter case.
  auto lower = [](std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
  };
  EXPECT_EQ(lower(run.out), lower(expected));
}

}  // namespace
}  // namespace zelvan::test
