// The stand-in application as the library meets it: a separate process
// reached through our own endpoint.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "contract/search_application.h"
#include "platform/ansi_text.h"
#include "platform/handles.h"
#include "search/search_messages.h"
#include "tests/support/test_process.h"
#include "tests/tools/zelvan_app/fixture_tree.h"
#include "transport/endpoint.h"
#include "version/file_version.h"

namespace zelvan::test {
namespace {

constexpr DWORD kGenerous = 10000;

std::string AppPath() { return BinDir() + "..\\app\\zelvan.exe"; }

std::string Narrow(const std::wstring& text) { return Utf16ToAnsi(std::u16string(text.begin(), text.end())); }

// The application, started as the library starts it, and ended through its
// marker when the test is done with it.
class RunningApp {
 public:
  explicit RunningApp(const std::wstring& root) : process_(AppPath(), "-tray --root \"" + Narrow(root) + "\"") {
    if (!WaitForWindow("TPUtilWindow", kServerWindowName, kGenerous)) ADD_FAILURE() << "no search endpoint";
  }
  ~RunningApp() {
    if (HWND marker = FindWindowA(nullptr, kRunningMarkerTitle)) PostMessageA(marker, WM_CLOSE, 0, 0);
    process_.Wait(kGenerous);
  }
  ChildProcess& process() { return process_; }

 private:
  ChildProcess process_;
};

// Sends one request and waits for the one reply; nullopt when none comes.
std::optional<std::string> Ask(const std::string& request) {
  Endpoint client;
  client.SetName("TAppTest" + std::to_string(GetCurrentProcessId()));
  std::optional<std::string> reply;
  client.onData = [&](Endpoint&, std::string, Bytes bytes) { reply.emplace(bytes.begin(), bytes.end()); };
  if (!client.SendText(kServerWindowName, request)) {
    ADD_FAILURE() << "the request was not acknowledged";
    return reply;
  }
  const DWORD start = GetTickCount();
  while (!reply && GetTickCount() - start < kGenerous) {
    MSG message;
    if (PeekMessageA(&message, client.Handle(), 0, 0, PM_REMOVE)) {
      client.Dispatch(message);
    } else {
      Sleep(1);
    }
  }
  return reply;
}

SearchReply Search(const SearchRequest& request) {
  const auto reply = Ask(WriteSearchRequest(request));
  if (!reply) {
    ADD_FAILURE() << "no reply";
    return {};
  }
  for (unsigned char c : *reply) {
    if (c >= 0x80) {
      ADD_FAILURE() << "the reply is not pure ASCII: " << *reply;
      break;
    }
  }
  return ReadSearchReply(AnsiToUtf16(*reply));
}

std::vector<std::u16string> Utf16(const std::vector<std::wstring>& paths) {
  std::vector<std::u16string> result;
  for (const auto& path : paths) result.emplace_back(path.begin(), path.end());
  return result;
}

struct EndToEndCase {
  const char* what;
  SearchRequest request;
  std::vector<std::wstring> expected;  // relative to the root
  int32_t total;
};

TEST(StandInTest, AnswersSearchesOverTheFixtureTree) {
  const FixtureTree tree;
  const std::u16string root(tree.root().begin(), tree.root().end());
  const std::wstring wide = FixtureTree::WideName();
  const std::vector<std::wstring> allReports = {L"archive\\old report.txt", L"docs\\reports\\q1 report.txt",
                                                L"Report-2024.md", L"report_final.doc", wide};
  const EndToEndCase cases[] = {
      {"word, from the default folder", {.queryStr = u"report", .includeFiles = true}, allReports, 5},
      {"neither kind named: files", {.queryStr = u"report"}, allReports, 5},
      {"any word",
       {.queryStr = u"notes readme", .queryDir = root, .spaceOr = true, .includeFiles = true},
       {L"docs\\readme.md", L"notes.txt"},
       2},
      {"case-sensitive",
       {.queryStr = u"Report", .queryDir = root, .caseSensitive = true, .includeFiles = true},
       {L"Report-2024.md"},
       1},
      {"whole words",
       {.queryStr = u"report txt", .queryDir = root, .wholeWords = true, .includeFiles = true},
       {L"archive\\old report.txt", L"docs\\reports\\q1 report.txt", wide},
       3},
      {"folders only", {.queryStr = u"report", .queryDir = root, .includeDir = true}, {L"docs\\reports"}, 1},
      {"filter", {.queryDir = root, .queryFilter = u"*.md"}, {L"docs\\readme.md", L"Report-2024.md"}, 2},
      {"relative folder", {.queryStr = u"readme", .queryDir = u"docs"}, {L"docs\\readme.md"}, 1},
      {"excluded folder",
       {.queryStr = u"report", .queryDir = root, .excludeDir = root + u"\\archive", .includeFiles = true},
       std::vector<std::wstring>(allReports.begin() + 1, allReports.end()),
       4},
      {"page",
       {.queryStr = u"report", .queryDir = root, .queryCount = 2, .queryFrom = 1},
       std::vector<std::wstring>(allReports.begin() + 1, allReports.begin() + 3),
       5},
  };
  RunningApp app(tree.root());
  for (const auto& c : cases) {
    const SearchReply reply = Search(c.request);
    EXPECT_EQ(reply.names.ToVector(), Utf16(tree.Paths(c.expected))) << c.what;
    EXPECT_EQ(reply.total, c.total) << c.what;
  }
}

TEST(StandInTest, AnswersARequestItCannotReadWithCountZero) {
  const FixtureTree tree;
  RunningApp app(tree.root());
  for (const char* request : {"not json {", "", "[1,2]", "{\"cmd\":1,\"QueryStr\":\"report\",\"IncludeFiles\":true}"}) {
    const auto reply = Ask(request);
    ASSERT_TRUE(reply) << "silence for " << request;
    EXPECT_EQ(*reply, "{\"count\":0,\"results\":[]}") << request;
  }
  // Still serving after them.
  EXPECT_EQ(Search({.queryStr = u"notes"}).total, 1);
}

TEST(StandInTest, RunsOnceAndEndsCleanlyWhenItsMarkerIsClosed) {
  const FixtureTree tree;
  RunningApp app(tree.root());
  ASSERT_TRUE(FindWindowA(nullptr, kRunningMarkerTitle));
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kServiceMutexName);
  EXPECT_TRUE(mutex);
  if (mutex) CloseHandle(mutex);

  ChildProcess second(AppPath(), "-tray");
  EXPECT_EQ(second.Wait(kGenerous), 1u);

  PostMessageA(FindWindowA(nullptr, kRunningMarkerTitle), WM_CLOSE, 0, 0);
  EXPECT_EQ(app.process().Wait(kGenerous), 0u);
  EXPECT_FALSE(FindWindowA("TPUtilWindow", kServerWindowName));
}

TEST(StandInTest, CloseOptionEndsTheRunningInstance) {
  const FixtureTree tree;
  RunningApp app(tree.root());
  ChildProcess closer(AppPath(), "--close");
  EXPECT_EQ(closer.Wait(kGenerous), 0u);
  EXPECT_EQ(app.process().Wait(kGenerous), 0u);
}

// Runs the application with its standard output on a pipe; the exit code, or
// STILL_ACTIVE when it has not ended in time, and what it printed.
std::pair<DWORD, std::string> RunIntoPipe(const std::string& arguments) {
  UniqueKernelHandle read, write;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read.put(), write.put(), &inherit, 0)) return {STILL_ACTIVE, "no pipe"};
  SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write.get();
  const std::string program = AppPath();
  const PROCESS_INFORMATION info = StartProcess(program, "\"" + program + "\" " + arguments, true, startup);
  CloseHandle(info.hThread);
  const UniqueKernelHandle process(info.hProcess);
  write.reset();
  // A server would never end: the read would wait for ever.
  if (WaitForSingleObject(process.get(), kGenerous) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), STILL_ACTIVE);
    return {STILL_ACTIVE, "still running"};
  }
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.get(), &code);
  std::string out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read.get(), buffer, sizeof buffer, &got, nullptr) && got) out.append(buffer, got);
  return {code, out};
}

TEST(StandInTest, HelpPrintsTheOptionsAndStartsNoServer) {
  for (const char* help : {"--help", "-h", "/?", "-tray --help --root C:\\"}) {
    // A server it started would keep it running past the wait.
    const auto [code, out] = RunIntoPipe(help);
    EXPECT_EQ(code, 0u) << help;
    for (const char* option : {"--root DIR", "--close", "-tray", "--help"}) {
      EXPECT_NE(out.find(option), std::string::npos) << help << " does not name " << option << ":\n" << out;
    }
  }
}

TEST(StandInTest, CarriesAVersionTheLibraryAccepts) {
  EXPECT_EQ(GetFileVersionText(Wide(AppPath()), "%d.%d.%d.%d"), "1.0.2.0");
}

}  // namespace
}  // namespace zelvan::test
