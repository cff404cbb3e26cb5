// A search that finds no application endpoint: the launch attempt, and the
// result when the endpoint shows up only after the presence test.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "contract/search_application.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/test_registry.h"

namespace zelvan::test {
namespace {

const SearchEntry kFindA{"FindA", 2, TextForm::Ansi, false};

// The peer started with " -tray" only notes the launch beside itself.
std::string LaunchesOf(const std::string& program) { return program + ".launches"; }

int LaunchCount(const std::string& program, DWORD waitMs) {
  const DWORD start = GetTickCount();
  while (GetFileAttributesA(LaunchesOf(program).c_str()) == INVALID_FILE_ATTRIBUTES && Since(start) < waitMs) {
    Sleep(20);
  }
  // Long enough for a second launch, and for the launched one to have ended.
  Sleep(500);
  std::ifstream in(LaunchesOf(program));
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// Starts the peer when the search names its endpoint, which comes after the
// presence test and the launch and before the send.
struct LatePeer {
  static LatePeer* active;
  std::unique_ptr<ScriptedPeer> peer;
  PeerScript script;

  static LRESULT CALLBACK OnSentMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && active && !active->peer && sent->message == WM_SETTEXT && sent->lParam) {
      const std::string title = reinterpret_cast<const char*>(sent->lParam);
      char className[64] = {};
      GetClassNameA(sent->hwnd, className, sizeof className);
      if (std::string(className) == "TPUtilWindow" && title.size() > 1 && title[0] == 'T') {
        active->peer = std::make_unique<ScriptedPeer>(active->script);
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
};
LatePeer* LatePeer::active = nullptr;

enum class Installed { Nothing, BesideLibrary, InRegistry };

struct LaunchCase {
  const char* label;
  Installed installed;
  bool peerAppears;
  int32_t result;
};

const LaunchCase kLaunchCases[] = {
    {"AbsentNothingInstalled", Installed::Nothing, false, 3},
    {"AbsentBesideLibrary", Installed::BesideLibrary, false, 3},
    {"AbsentInRegistry", Installed::InRegistry, false, 3},
    {"AppearsNothingInstalled", Installed::Nothing, true, 9},
    {"AppearsBesideLibrary", Installed::BesideLibrary, true, 2},
    {"AppearsInRegistry", Installed::InRegistry, true, 2},
};

class LaunchTest : public SearchTest, public testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, ResultLaunchAndCallback) {
  const LaunchCase& c = GetParam();
  const SearchLibrary library;
  const ScratchDir installDir;
  std::string program;
  if (c.installed == Installed::BesideLibrary) program = library.dir().Copy(PeerProgram(), "zelvan.exe");
  if (c.installed == Installed::InRegistry) program = installDir.Copy(PeerProgram(), "installed.exe");
  const ScopedRegistryValue installPath(
      kInstallKey, kInstallValue,
      c.installed == Installed::InRegistry ? std::optional<std::string>(program) : std::nullopt);

  LatePeer late;
  late.script.reply = R"({"count":1,"results":[{"FileName":"found"}]})";
  LatePeer::active = c.peerAppears ? &late : nullptr;
  const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &LatePeer::OnSentMessage, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ResultCapture capture;
  SearchSlots slots;
  slots.queryStr = "query";
  slots.callback = &ResultCapture::Callback;
  slots.userData = &capture;
  const int32_t result = library.Call(kFindA, slots);
  UnhookWindowsHookEx(hook);
  LatePeer::active = nullptr;

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(late.peer != nullptr, c.peerAppears);
  if (c.peerAppears) {
    ASSERT_EQ(capture.calls.size(), 1u);
    EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"found"});
    if (late.peer) {
      EXPECT_EQ(late.peer->Requests().size(), 1u);
    }
  } else {
    EXPECT_TRUE(capture.calls.empty());
  }
  if (!program.empty()) {
    EXPECT_EQ(LaunchCount(program, 10000), 1) << "one launch attempt";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchTest, testing::ValuesIn(kLaunchCases),
                         [](const testing::TestParamInfo<LaunchCase>& info) { return info.param.label; });

// A running application is not launched again.
TEST_F(SearchTest, NoLaunchWhileTheEndpointIsPresent) {
  const SearchLibrary library;
  const std::string program = library.dir().Copy(PeerProgram(), "zelvan.exe");
  ScriptedPeer peer({.reply = R"({"count":0})"});
  ResultCapture capture;
  SearchSlots slots;
  slots.callback = &ResultCapture::Callback;
  slots.userData = &capture;
  EXPECT_EQ(library.Call(kFindA, slots), 0);
  EXPECT_EQ(LaunchCount(program, 1000), 0);
}

}  // namespace
}  // namespace zelvan::test
