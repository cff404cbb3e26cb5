// Ctrl+C in zelvan-find: the search, or the wait for an application the tool
// started, ends at once, and the tool exits with 130.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/search_call/scripted_peer.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_registry.h"
#include "tests/tools/zelvan_find/tool_run.h"

namespace zelvan::test {
namespace {

// Beyond every bound below: a tool that ignored the interrupt would wait this
// long.
constexpr char kLongWaits[] = "-t 30000 --start-wait 30000";
// From Ctrl+C to the tool's end, on a loaded machine under Wine.
constexpr DWORD kEndsWithinMs = 5000;

// Ctrl+C in the tool's console, as its user would press it there: this
// process joins that console for the moment, and its own handler takes the
// event it gets too.
BOOL WINAPI Swallow(DWORD type) { return type == CTRL_C_EVENT; }

bool PressCtrlC(DWORD processId) {
  static const bool swallowing = SetConsoleCtrlHandler(Swallow, TRUE);
  FreeConsole();
  const bool sent = swallowing && AttachConsole(processId) && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  FreeConsole();
  return sent;
}

struct Interrupted {
  ToolRun run;
  DWORD afterCtrlCMs;
};

// Presses Ctrl+C once ready() holds, a little into the wait it announces.
template <typename Ready>
Interrupted RunInterrupted(const std::string& arguments, Ready ready) {
  DWORD sentAt = 0;
  Interrupted result;
  result.run = RunTool(arguments, nullptr, [&](DWORD processId) {
    const DWORD start = GetTickCount();
    while (!ready() && GetTickCount() - start < 30000) Sleep(10);
    Sleep(200);
    sentAt = GetTickCount();
    if (!PressCtrlC(processId)) ADD_FAILURE() << "no Ctrl+C (error " << GetLastError() << ")";
  });
  result.afterCtrlCMs = GetTickCount() - sentAt;
  return result;
}

// The application took the request and never answers.
TEST(ZelvanFindInterruptTest, DuringTheSearchEndsItAndExits130) {
  for (const bool json : {false, true}) {
    ScriptedPeer peer({.neverReply = true});
    const Interrupted interrupted = RunInterrupted(std::string(json ? "--json " : "") + kLongWaits + " word",
                                                   [&] { return !peer.Requests().empty(); });
    EXPECT_EQ(interrupted.run.code, 130u) << interrupted.run.errors;
    EXPECT_LT(interrupted.afterCtrlCMs, kEndsWithinMs);
    EXPECT_EQ(interrupted.run.errors, "zelvan-find: interrupted\r\n");
    EXPECT_EQ(interrupted.run.out, json ? "{\"code\":130,\"error\":\"interrupted\"}\r\n" : "");
    EXPECT_EQ(peer.Requests().size(), 1u);
  }
}

// The registered application exits at once and never comes up.
TEST(ZelvanFindInterruptTest, DuringTheWaitForAStartedApplicationExits130) {
  const ScopedRegistryValue installPath(kInstallKey, kInstallValue, BinDir() + "fixture_v1_0_1_235.exe");
  const Interrupted interrupted = RunInterrupted(std::string(kLongWaits) + " word", [] { return true; });
  EXPECT_EQ(interrupted.run.code, 130u) << interrupted.run.errors;
  EXPECT_LT(interrupted.afterCtrlCMs, kEndsWithinMs);
  EXPECT_EQ(interrupted.run.errors, "zelvan-find: starting the search application...\r\nzelvan-find: interrupted\r\n");
}

}  // namespace
}  // namespace zelvan::test
