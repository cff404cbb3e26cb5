// What zelvan-find writes: for names beyond the ANSI code page UTF-16 into a
// console, the names' UTF-8 bytes into a pipe, ASCII with \u escapes as JSON;
// its summary, its JSON for every outcome, its version.
#include <windows.h>
// After windows.h, which it needs.
#include <io.h>

#include <gtest/gtest.h>

#include <string>

#include "contract/search_application.h"
#include "platform/ansi_text.h"
#include "platform/handles.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"
#include "zelvanlib.h"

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
  bool Usable() { return IsAscii(root_) && WaitForWindow(kEndpointWindowClass, SERVER_WINDOW_NAME, kGenerous); }
  // Without a trailing backslash, which would quote the closing quote.
  const std::string& root() const { return root_; }
  std::wstring Wide(const wchar_t* name) const { return std::wstring(root_.begin(), root_.end()) + L"\\" + name; }

 private:
  ScratchDir scratch_;
  std::string root_;
  ChildProcess app_{BinDir() + "..\\app\\zelvan.exe", "-tray --root \"" + root_ + "\""};
};

// Runs zelvan-find with the arguments, its output on `out` and its messages
// on this test's standard error; returns its exit code.
DWORD RunTool(const std::string& arguments, HANDLE out) {
  const std::string program = BinDir() + ZELVAN_FIND_FILE_NAME;
  const std::string line = "\"" + program + "\" " + arguments;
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

// A search of the tree's folder for the query.
std::string SearchArguments(const NamedTree& tree, const std::string& options, const std::string& query) {
  return options + " -t 30000 --dir \"" + tree.root() + "\" " + query;
}

struct ToolRun {
  DWORD code = STILL_ACTIVE;
  std::string out;
};

// The output is a few hundred bytes, far less than the pipe holds.
ToolRun RunIntoPipe(const std::string& arguments) {
  ToolRun run;
  UniqueKernelHandle read, write;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read.put(), write.put(), &inherit, 0)) return {STILL_ACTIVE, "no pipe"};
  SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
  run.code = RunTool(arguments, write.get());
  write.reset();
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read.get(), buffer, sizeof buffer, &got, nullptr) && got) run.out.append(buffer, got);
  return run;
}

// The output of a search that must succeed.
std::string SearchIntoPipe(const NamedTree& tree, const std::string& options, const std::string& query) {
  const ToolRun run = RunIntoPipe(SearchArguments(tree, options, query));
  EXPECT_EQ(run.code, 0u) << options << " " << query;
  return run.out;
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
    EXPECT_EQ(SearchIntoPipe(tree, "", file.query),
              tree.root() + "\\" + file.utf8 + "\r\n-- 1 name delivered, 1 match in all\r\n")
        << file.query;
  }
}

TEST(ZelvanFindOutputTest, WritesAsciiJson) {
  NamedTree tree;
  ASSERT_TRUE(tree.Usable());
  for (const NamedFile& file : kFiles) {
    EXPECT_EQ(SearchIntoPipe(tree, "--json", file.query),
              "{\"code\":0,\"total\":1,\"names\":[\"" + JsonEscaped(tree.root()) + "\\\\" + file.json + "\"]}\r\n")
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
    ASSERT_EQ(RunTool(SearchArguments(tree, "", file.query), screen.get()), 0u) << file.query;
    // Read on across the rows, so that a line that wrapped reads whole; the
    // cell after the name is blank.
    const std::wstring name = tree.Wide(file.name);
    std::wstring cells(name.size() + 1, L'\0');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(screen.get(), cells.data(), static_cast<DWORD>(cells.size()), {0, 0}, &got);
    EXPECT_EQ(cells, name + L' ') << file.query;
  }
}

std::string LastLine(const std::string& out) {
  const size_t end = out.size() >= 2 ? out.size() - 2 : 0;
  const size_t start = out.rfind('\n', end ? end - 1 : 0);
  return out.substr(start == std::string::npos ? 0 : start + 1);
}

TEST(ZelvanFindOutputTest, SummaryCountsNamesAndMatches) {
  struct SummaryCase {
    const char* options;
    const char* query;
    std::string summary;
  };
  const std::string all = std::to_string(kCommonMatches);
  const SummaryCase cases[] = {
      {"", kCommonWord, "-- " + all + " names delivered, " + all + " matches in all\r\n"},
      {"-n 1", kCommonWord, "-- 1 name delivered, " + all + " matches in all\r\n"},
      // No limit of the tool's own: the stand-in delivers every match.
      {"-n 0", kCommonWord, "-- " + all + " names delivered, " + all + " matches in all\r\n"},
      {"--from 100", kCommonWord, "-- 0 names delivered, " + all + " matches in all\r\n"},
      {"--filter *.txt", "", "-- " + all + " names delivered, " + all + " matches in all\r\n"},
  };
  NamedTree tree;
  ASSERT_TRUE(tree.Usable());
  for (const SummaryCase& c : cases) {
    EXPECT_EQ(LastLine(SearchIntoPipe(tree, c.options, c.query)), c.summary) << c.options;
  }
}

TEST(ZelvanFindOutputTest, CheckPrintsJson) {
  NamedTree tree;
  ASSERT_TRUE(tree.Usable());
  const ToolRun run = RunIntoPipe("--check --json");
  EXPECT_EQ(run.code, 0u);
  EXPECT_EQ(run.out, "{\"code\":0,\"state\":\"ready: the application is running\"}\r\n");
  EXPECT_EQ(RunIntoPipe("--check").out, "0 ready: the application is running\r\n");
}

// Whatever ends the run, a script reading --json gets one object holding the
// exit code.
TEST(ZelvanFindOutputTest, FailuresPrintJsonWithTheCode) {
  struct FailureCase {
    const char* what;
    std::string arguments;
    DWORD code;
    std::string error;
  };
  const FailureCase commandLines[] = {
      {"unknown option", "--json --bogus word", 64, "unknown option --bogus"},
      {"bad number", "--json -n many word", 64, "option --count needs a number up to 2147483647"},
      {"no query", "--json", 64, "no query given"},
      // Nothing beside the DLL to start, nothing registered.
      {"not installed", "--json word", FIND_NOT_INSTALLED,
       "the application is not installed (no zelvan.exe beside the library, none registered)"},
  };
  ASSERT_FALSE(FindWindowA(kEndpointWindowClass, SERVER_WINDOW_NAME)) << "a search endpoint is already running";
  for (const FailureCase& c : commandLines) {
    const ToolRun run = RunIntoPipe(c.arguments);
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_EQ(run.out, "{\"code\":" + std::to_string(c.code) + ",\"error\":\"" + c.error + "\"}\r\n") << c.what;
  }

  const ScriptedPeer silent({.neverReply = true});
  const ToolRun timedOut = RunIntoPipe("--json -t 300 word");
  EXPECT_EQ(timedOut.code, static_cast<DWORD>(FIND_TIMEOUT));
  EXPECT_EQ(timedOut.out,
            "{\"code\":1,\"error\":\"the application did not answer in time (try a longer --timeout)\"}\r\n");
  // Without --json the output stays empty: the message goes to standard error.
  EXPECT_EQ(RunIntoPipe("-t 300 word").out, "");
}

TEST(ZelvanFindOutputTest, VersionNamesTheToolAndTheLibraryItLoaded) {
  const ToolRun run = RunIntoPipe("--version");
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
