// A search that finds no application endpoint: the launch attempt, the wait
// for the launched application's window, and the result.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "search/launch_turn.h"
#include "tests/peer/turn_holder.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_process.h"
#include "tests/support/test_registry.h"

namespace zelvan::test {
namespace {

// The peer started with " -tray" only notes the launch beside itself.
std::string LaunchesOf(const std::string& program) { return program + ".launches"; }

// Launches noted once the first one shows, or once a launch would have
// shown by: none then means none at all.
int LaunchCount(const std::string& program) {
  const DWORD start = GetTickCount();
  while (GetFileAttributesA(LaunchesOf(program).c_str()) == INVALID_FILE_ATTRIBUTES &&
         Since(start) < kProgramShowsWithinMs) {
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
// presence test and the launch and before the send: on a thread of its own,
// so that its window comes up while the search goes on, as a launched
// application's does.
struct LatePeer {
  static LatePeer* active;
  std::thread starting;
  std::unique_ptr<ScriptedPeer> peer;
  PeerScript script;

  // The peer, once it has come up; null when it was never started.
  ScriptedPeer* Started() {
    if (starting.joinable()) starting.join();
    return peer.get();
  }

  static LRESULT CALLBACK OnSentMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && active && !active->starting.joinable() && sent->message == WM_SETTEXT && sent->lParam) {
      const std::string title = reinterpret_cast<const char*>(sent->lParam);
      char className[64] = {};
      GetClassNameA(sent->hwnd, className, sizeof className);
      if (std::string(className) == "TPUtilWindow" && title.size() > 1 && title[0] == 'T') {
        LatePeer* late = active;
        late->starting = std::thread([late] {
          try {
            late->peer = std::make_unique<ScriptedPeer>(late->script);
          } catch (const std::exception& e) {
            ADD_FAILURE() << "the late peer did not start: " << e.what();
          }
        });
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
};
LatePeer* LatePeer::active = nullptr;

enum class Installed { Nothing, BesideLibrary, InRegistry };

// The launched peer only notes its start and never brings a window up; a late
// peer, started when the search names its endpoint, brings one up in its
// place.
struct LaunchCase {
  const char* label;
  Installed installed;
  bool latePeer;
  int32_t result;
};

const LaunchCase kLaunchCases[] = {
    {"NothingInstalled", Installed::Nothing, false, 9},
    {"NothingInstalledNothingNamed", Installed::Nothing, true, 9},
    {"NoWindowBesideLibrary", Installed::BesideLibrary, false, 3},
    {"NoWindowInRegistry", Installed::InRegistry, false, 3},
    {"WindowComesBesideLibrary", Installed::BesideLibrary, true, 2},
    {"WindowComesInRegistry", Installed::InRegistry, true, 2},
};

class LaunchTest : public SearchTest, public testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, ResultLaunchAndCallback) {
  constexpr DWORD kTimeout = 3000;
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
  LatePeer::active = c.latePeer ? &late : nullptr;
  const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &LatePeer::OnSentMessage, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture, "query", kTimeout);
  const DWORD start = GetTickCount();
  const int32_t result = library.Call(kFindA, slots);
  const DWORD took = Since(start);
  UnhookWindowsHookEx(hook);
  LatePeer::active = nullptr;

  EXPECT_EQ(result, c.result);
  // Nothing to start: no endpoint named, nothing sent, no waiting.
  ScriptedPeer* const peer = late.Started();
  EXPECT_EQ(peer != nullptr, c.result == 2);
  if (c.result == 9) {
    EXPECT_LT(took, kTimeout / 2);
  }
  // The window never came: the whole time limit was waited for it.
  if (c.result == 3) {
    EXPECT_GT(took, kTimeout);
    EXPECT_LT(took, kTimeout + 3000);
  }
  if (c.result == 2) {
    ASSERT_EQ(capture.calls.size(), 1u);
    EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"found"});
    if (peer) {
      EXPECT_EQ(peer->Requests().size(), 1u);
    }
  } else {
    EXPECT_TRUE(capture.calls.empty());
  }
  if (!program.empty()) {
    EXPECT_EQ(LaunchCount(program), 1) << "one launch attempt";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchTest, testing::ValuesIn(kLaunchCases),
                         [](const testing::TestParamInfo<LaunchCase>& test) { return test.param.label; });

// The library's launch call made to take a second first, as the shell's can
// on a cold start, in whichever form (ANSI or UTF-16) the library imports it.
constexpr DWORD kSlowLaunchMs = 1000;

template <typename Info>
struct SlowLaunch {
  static inline BOOL(WINAPI* original)(Info*) = nullptr;
  static BOOL WINAPI Call(Info* info) {
    Sleep(kSlowLaunchMs);
    return original(info);
  }
};

// Null when the library does not import name.
template <typename Info>
std::unique_ptr<ImportPatch> SlowDown(HMODULE library, const char* name) {
  if (!Imports(library, "shell32.dll", name)) return nullptr;
  auto patch =
      std::make_unique<ImportPatch>(library, "shell32.dll", name, reinterpret_cast<void*>(&SlowLaunch<Info>::Call));
  SlowLaunch<Info>::original = patch->original<BOOL(WINAPI*)(Info*)>();
  return patch;
}

// The time limit is taken before the launch, so a slow one uses up part of
// it: the search ends with its time-out, not a launch's length after it. The
// launched program never brings a window up.
TEST_F(SearchTest, ASlowLaunchCountsAgainstTheTimeLimit) {
  constexpr DWORD kTimeout = 1500;
  const SearchLibrary library;
  const std::string program = library.dir().Copy(PeerProgram(), kApplicationFileName);
  ResultCapture capture;
  int32_t result = 0;
  DWORD took = 0;
  {
    const auto ansi = SlowDown<SHELLEXECUTEINFOA>(library.module(), "ShellExecuteExA");
    const auto wide = SlowDown<SHELLEXECUTEINFOW>(library.module(), "ShellExecuteExW");
    ASSERT_TRUE(ansi || wide) << "the library imports no ShellExecuteEx";
    const DWORD start = GetTickCount();
    result = library.Call(kFindA, CapturingSlots(capture, "query", kTimeout));
    took = Since(start);
  }

  EXPECT_EQ(result, 3);
  EXPECT_GT(took, kTimeout);
  // Taken after the launch, the limit could not run out before this.
  EXPECT_LT(took, kSlowLaunchMs + kTimeout) << "the launch's second came on top of the time limit";
  EXPECT_TRUE(capture.calls.empty());
  EXPECT_EQ(LaunchCount(program), 1);
}

// A folder whose name, and files whose names, the ANSI code page cannot
// spell; removed with the wide calls that can name them.
class WideTree {
 public:
  explicit WideTree(const ScratchDir& scratch)
      : root_(std::wstring(scratch.path().begin(), scratch.path().end()) + L"\u4E2D\u76EE") {
    CreateDirectoryW(root_.c_str(), nullptr);
    for (const wchar_t* name : kNames) {
      const UniqueKernelHandle file(
          CreateFileW(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (file.get() == INVALID_HANDLE_VALUE) ADD_FAILURE() << "cannot create a file of the tree";
    }
  }
  ~WideTree() {
    for (const wchar_t* name : kNames) DeleteFileW(Path(name).c_str());
    RemoveDirectoryW(root_.c_str());
  }
  const std::wstring& root() const { return root_; }
  std::wstring Path(const wchar_t* name) const { return root_ + L"\\" + name; }

  static constexpr const wchar_t* kNames[] = {L"\u4E2D notes.txt", L"plain notes.txt", L"\u4E2D notes.md"};

 private:
  std::wstring root_;
};

// The first search through library, with a folder and a filter that only
// UTF-16 can spell: it starts the stand-in (2) and gets the one name there.
void ExpectFirstSearchStartsItAndFindsTheWideName(const SearchLibrary& library) {
  const ScratchDir scratch;
  const WideTree tree(scratch);
  const std::u16string dir(tree.root().begin(), tree.root().end());
  ResultCapture capture;
  capture.wide = true;
  SearchSlots slots = CapturingSlots(capture, u"notes", 30000);
  slots.queryDir = dir.c_str();
  slots.queryFilter = u"*\u4E2D*.txt";
  slots.includeFiles = 1;
  const int32_t result = library.Call(kFindW, slots);
  CloseStartedApplication();

  EXPECT_EQ(result, 2);
  ASSERT_EQ(capture.calls.size(), 1u);
  const std::wstring expected = tree.Path(WideTree::kNames[0]);
  EXPECT_EQ(capture.calls[0].wideNames, std::vector<std::u16string>{std::u16string(expected.begin(), expected.end())});
  EXPECT_EQ(capture.calls[0].total, 1);
}

// The documented set-up, the stand-in beside the DLL and not running: the
// first search starts it, waits for it and gets its files, through a folder
// and a filter that only UTF-16 can spell.
TEST_F(SearchTest, StartsTheStandInBesideTheLibraryAndGetsItsFiles) {
  const SearchLibrary library;
  library.dir().Copy(StandInProgram(), "zelvan.exe");
  ExpectFirstSearchStartsItAndFindsTheWideName(library);
}

// The stand-in where a user of another script keeps it: beside the DLL in a folder the code page cannot spell, or
// there as the registered installation. The first search starts it and gets its files.
enum class StandInPlace { kBesideTheLibrary, kRegistered };

class ForeignFolderTest : public SearchTest, public testing::WithParamInterface<StandInPlace> {};

TEST_P(ForeignFolderTest, StartsTheStandInAndGetsItsFiles) {
  ASSERT_FALSE(AnsiCanSpell(kForeignName)) << "the code page spells the folder: nothing to show";
  const bool beside = GetParam() == StandInPlace::kBesideTheLibrary;
  const SearchLibrary library(beside ? kForeignName : L"");
  const ScratchDir installDir;
  if (beside) {
    library.dir().Copy(StandInProgram(), std::wstring(kForeignName) + L"\\zelvan.exe");
  } else {
    installDir.MakeDir(kForeignName);
  }
  const std::wstring installed =
      beside ? std::wstring() : installDir.Copy(StandInProgram(), std::wstring(kForeignName) + L"\\search.exe");
  std::optional<ScopedRegistryValue> installPath;
  if (beside) {
    installPath.emplace(kInstallKey, kInstallValue, std::nullopt);
  } else {
    installPath.emplace(kInstallKey, kInstallValue, installed);
  }
  ExpectFirstSearchStartsItAndFindsTheWideName(library);
}

INSTANTIATE_TEST_SUITE_P(Places, ForeignFolderTest,
                         testing::Values(StandInPlace::kBesideTheLibrary, StandInPlace::kRegistered),
                         [](const testing::TestParamInfo<StandInPlace>& test) {
                           return test.param == StandInPlace::kBesideTheLibrary ? "BesideTheLibrary" : "Registered";
                         });

// The DLL in a folder of some 300 characters with nothing beside it, and a zelvan.exe in that folder's parent, where
// a name cut at 260 characters would point: the parent's program is never started.
TEST_F(SearchTest, ALongFolderIsNeverTakenForItsParent) {
  const ScratchDir probe;
  const std::wstring parent(180 - probe.path().size(), L'p');
  const SearchLibrary library(parent + L"\\" + std::wstring(120, L'd'));
  ASSERT_GT(library.folder().size() + Wide(kLibraryFile).size(), 300u);
  const std::wstring parentProgram = library.dir().Copy(PeerProgram(), parent + L"\\zelvan.exe");
  const ScopedRegistryValue noInstallation(kInstallKey, kInstallValue, std::nullopt);
  ResultCapture capture;
  const int32_t result = library.Call(kFindW, CapturingSlots(capture, u"query", 3000));

  EXPECT_TRUE(result == 9 || result == 3) << result;
  EXPECT_TRUE(capture.calls.empty());
  EXPECT_EQ(LaunchCount(std::string(parentProgram.begin(), parentProgram.end())), 0);
}

// A zelvan.exe that the shell cannot start: nothing runs that could bring a window up, so the search ends at once.
TEST_F(SearchTest, ALaunchThatStartsNothingFailsAtOnce) {
  constexpr DWORD kTimeout = 20000;
  const SearchLibrary library;
  library.dir().WriteFile("zelvan.exe", "");
  const ScopedRegistryValue noInstallation(kInstallKey, kInstallValue, std::nullopt);
  ResultCapture capture;
  const DWORD start = GetTickCount();
  const int32_t result = library.Call(kFindW, CapturingSlots(capture, u"query", kTimeout));
  const DWORD took = Since(start);

  EXPECT_EQ(result, 3);
  EXPECT_LT(took, kTimeout / 4);
  EXPECT_TRUE(capture.calls.empty());
}

// A window of this thread whose procedure searches when another thread sends it kSearchInside.
constexpr UINT kSearchInside = WM_APP + 27;

struct InsideSearch {
  const SearchLibrary* library;
  int32_t result = -1;
};

LRESULT CALLBACK SearchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kSearchInside) return DefWindowProcA(window, message, wParam, lParam);
  auto& inside = *reinterpret_cast<InsideSearch*>(lParam);
  ResultCapture capture;
  inside.result = inside.library->Call(kFindA, CapturingSlots(capture, "inside", 1000));
  return 0;
}

// A search made inside a message that the thread handles while its own search waits for the window of the
// application it launched: that launch is the one to wait for, not one to repeat.
TEST_F(SearchTest, ASearchInsideTheWaitForALaunchDoesNotLaunchAgain) {
  const SearchLibrary library;
  const std::string program = library.dir().Copy(PeerProgram(), "zelvan.exe");
  const ScopedRegistryValue noInstallation(kInstallKey, kInstallValue, std::nullopt);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = SearchingProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "SearchInsideLaunch";
  RegisterClassA(&windowClass);
  const UniqueWindow host(CreateWindowExA(0, "SearchInsideLaunch", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          GetModuleHandleA(nullptr), nullptr));
  ASSERT_TRUE(host);
  InsideSearch inside{&library};
  // The outer search names its endpoint once its launch has started, and then waits for the window.
  std::thread sender([&] {
    if (WaitForNamedEndpoint(kProgramShowsWithinMs)) {
      SendMessageA(host.get(), kSearchInside, 0, reinterpret_cast<LPARAM>(&inside));
    }
  });
  ResultCapture capture;
  const int32_t result = library.Call(kFindA, CapturingSlots(capture, "outer", 3000));
  sender.join();

  EXPECT_EQ(result, 3);
  EXPECT_EQ(inside.result, 3);
  EXPECT_EQ(LaunchCount(program), 1) << "one launch attempt";
}

// The turn to launch, held by another process (test_peer, of the other architecture in the runs across
// architectures) as a search of another host would hold it; abandoned when that process ends.
class TurnElsewhere {
 public:
  TurnElsewhere() : holder_(PeerProgram(), "--hold-launch-turn") {
    if (!WaitForWindow(nullptr, kTurnHeldTitle, kProgramShowsWithinMs)) throw std::runtime_error("no turn taken");
  }
  void Abandon() {
    holder_.Kill();
    holder_.Wait(kProgramShowsWithinMs);
  }

  // Whether a thread that does not hold it could take the turn now.
  bool FreeForOthers() const {
    bool free = false;
    std::thread([&] {
      const UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, kLaunchMutexName));
      const DWORD waited = WaitForSingleObject(mutex.get(), 0);
      free = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
      if (free) ReleaseMutex(mutex.get());
    }).join();
    return free;
  }

 private:
  ChildProcess holder_;
};

// While another search holds the turn, a search that finds no window waits for it within its own limit and launches
// nothing.
TEST_F(SearchTest, ASearchWaitsForTheTurnWithinItsOwnLimit) {
  constexpr DWORD kTimeout = 1500;
  const SearchLibrary library;
  const std::string program = library.dir().Copy(PeerProgram(), "zelvan.exe");
  const TurnElsewhere held;
  ResultCapture capture;
  const DWORD start = GetTickCount();
  const int32_t result = library.Call(kFindW, CapturingSlots(capture, u"query", kTimeout));
  const DWORD took = Since(start);

  EXPECT_EQ(result, 3);
  EXPECT_GT(took, kTimeout);
  EXPECT_TRUE(capture.calls.empty());
  EXPECT_EQ(LaunchCount(program), 0);
}

// A turn whose holder ended without handing it on is this search's all the same.
TEST_F(SearchTest, AnAbandonedTurnIsTaken) {
  const SearchLibrary library;
  const std::string program = library.dir().Copy(PeerProgram(), "zelvan.exe");
  TurnElsewhere abandoned;
  // Kept open, so that the object outlives its holder and the search finds it abandoned.
  const UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, kLaunchMutexName));
  abandoned.Abandon();
  ResultCapture capture;
  const int32_t result = library.Call(kFindW, CapturingSlots(capture, u"query", 1500));

  EXPECT_EQ(result, 3);
  EXPECT_EQ(LaunchCount(program), 1);
  EXPECT_TRUE(abandoned.FreeForOthers()) << "the search kept the turn";
}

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
  EXPECT_EQ(LaunchCount(program), 0);
}

}  // namespace
}  // namespace zelvan::test
