// A scripted search endpoint for the tests: it speaks the endpoint data frame
// with its own window procedure, so that it can also misbehave in the ways a
// real application might (answer 0, acknowledge late, never reply, reply
// twice, reply garbage).
//
//   test_peer [--name TITLE] [--record FILE] [--ack-delay MS] [--answer 0|1]
//             [--never-reply] [--reply-delay MS] [--reply TEXT | --reply-file FILE]
//             [--replies N] [--lifetime MS] [--marker]
//             [--send-to TITLE --send-delay MS]
//             [--stranger-file FILE [--stranger-tag N]]
//
// Each request is appended to the record file as one line:
//   <requester title> TAB <requester window, decimal> TAB <request bytes>
// (request texts hold only ASCII characters and no line breaks).
// With --stranger-file, a third process (this program again, as
//   test_peer --as-stranger WINDOW TAG FILE) first sends the file's bytes in a
// frame with the tag (default the endpoint tag) from a window of its own to
// the requester; the requester's answer (100: not delivered, 101: the
// stranger did not run) is appended as one line to "<record file>.stranger",
// and only then do the replies go out.
// Every "%REQUESTER%" in the reply is replaced by the requester's title, so
// that a test can tell which request a reply answers.
// With --send-to, MS after each request it sends WM_APP + 2 (wParam: its own
// process id) to the top-level window of that title, so that a test can see a
// message from another process handled while it waits.
// Started as the application is launched (" -tray" and nothing else), it only
// appends its command line to "<its own path>.launches" and exits.
// Started as "test_peer --hold-launch-turn", it takes the library's turn to
// launch the application, shows a window titled kTurnHeldTitle and holds the
// turn until it is ended, which abandons it.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "search/launch_turn.h"
#include "tests/peer/turn_holder.h"

namespace {

constexpr char kMarkerClass[] = "TestPeerMarker";
constexpr UINT_PTR kLifetimeTimer = 1;
constexpr UINT_PTR kSendTimer = 2;
constexpr UINT_PTR kFirstReplyTimer = 100;
constexpr UINT kReplyNow = WM_APP + 1;
constexpr UINT kSentByPeer = WM_APP + 2;

struct Script {
  std::string name = zelvan::kServerWindowName;
  std::string record;
  DWORD ackDelay = 0;
  LRESULT answer = 1;
  bool neverReply = false;
  DWORD replyDelay = 0;
  std::string reply;
  int replies = 1;
  DWORD lifetime = 0;
  bool marker = false;
  std::string sendTo;
  DWORD sendDelay = 0;
  std::string strangerFile;
  DWORD strangerTag = zelvan::kCommDataTag;
};

Script script;
// Reply timers still running, each for the requester it answers.
std::map<UINT_PTR, HWND> pendingReplies;
UINT_PTR nextReplyTimer = kFirstReplyTimer;

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "test_peer: cannot read %s\n", path.c_str());
    std::exit(2);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppendLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << line << '\n';
}

bool ParseArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--never-reply") {
      script.neverReply = true;
      continue;
    }
    if (option == "--marker") {
      script.marker = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    const DWORD number = std::strtoul(value.c_str(), nullptr, 10);
    if (option == "--name") {
      script.name = value;
    } else if (option == "--record") {
      script.record = value;
    } else if (option == "--ack-delay") {
      script.ackDelay = number;
    } else if (option == "--answer") {
      script.answer = number;
    } else if (option == "--reply-delay") {
      script.replyDelay = number;
    } else if (option == "--reply") {
      script.reply = value;
    } else if (option == "--reply-file") {
      script.reply = ReadFileBytes(value);
    } else if (option == "--replies") {
      script.replies = static_cast<int>(number);
    } else if (option == "--lifetime") {
      script.lifetime = number;
    } else if (option == "--send-to") {
      script.sendTo = value;
    } else if (option == "--send-delay") {
      script.sendDelay = number;
    } else if (option == "--stranger-file") {
      script.strangerFile = value;
    } else if (option == "--stranger-tag") {
      script.strangerTag = number;
    } else {
      return false;
    }
  }
  return true;
}

std::string TitleOf(HWND window) {
  char title[260] = {};
  GetWindowTextA(window, title, sizeof title);
  return title;
}

std::string ReplyFor(HWND requester) {
  static const std::string token = "%REQUESTER%";
  std::string reply = script.reply;
  const std::string title = TitleOf(requester);
  for (size_t at = reply.find(token); at != std::string::npos; at = reply.find(token, at + title.size())) {
    reply.replace(at, token.size(), title);
  }
  return reply;
}

std::string OwnPath() {
  char self[MAX_PATH];
  return std::string(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
}

// Waits for the stranger, whose sending the requester handles while it waits.
void RunStranger(HWND requester) {
  std::string commandLine = OwnPath();
  commandLine.insert(commandLine.begin(), '"');
  commandLine += "\" --as-stranger " + std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(requester))) +
                 " " + std::to_string(script.strangerTag) + " \"" + script.strangerFile + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  DWORD code = 101;
  if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    if (WaitForSingleObject(started.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
  AppendLine(script.record + ".stranger", std::to_string(code));
}

// The stranger: one frame to the requester, from a window that is no
// endpoint's; the exit code is the answer, 100 when the send failed.
int SendAsStranger(char** argv) {
  const HWND requester = reinterpret_cast<HWND>(std::strtoul(argv[2], nullptr, 10));
  const DWORD tag = std::strtoul(argv[3], nullptr, 10);
  std::string payload = ReadFileBytes(argv[4]);
  const zelvan::UniqueWindow window(
      CreateWindowExA(0, "STATIC", "stranger", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
  COPYDATASTRUCT frame{tag, static_cast<DWORD>(payload.size()), payload.empty() ? nullptr : payload.data()};
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(requester, WM_COPYDATA, reinterpret_cast<WPARAM>(window.get()),
                           reinterpret_cast<LPARAM>(&frame), SMTO_NORMAL, 5000, &answer))
    return 100;
  return static_cast<int>(answer);
}

void SendReplies(HWND self, HWND requester) {
  if (!script.strangerFile.empty()) RunStranger(requester);
  std::string reply = ReplyFor(requester);
  COPYDATASTRUCT frame{zelvan::kCommDataTag, static_cast<DWORD>(reply.size()), reply.empty() ? nullptr : reply.data()};
  for (int i = 0; i < script.replies; ++i) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(requester, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&frame),
                        SMTO_NORMAL, 5000, &ignored);
  }
}

LRESULT OnRequest(HWND self, HWND requester, const COPYDATASTRUCT& frame) {
  if (frame.dwData != zelvan::kCommDataTag) return 1;
  if (!script.record.empty()) {
    const std::string request(static_cast<const char*>(frame.lpData), frame.cbData);
    AppendLine(script.record, TitleOf(requester) + "\t" +
                                  std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(requester))) + "\t" +
                                  request);
  }
  if (script.ackDelay) Sleep(script.ackDelay);
  if (!script.sendTo.empty()) SetTimer(self, kSendTimer, script.sendDelay, nullptr);
  // The reply goes out only after this acknowledgement has released the
  // requester, which blocks while it waits for it.
  // A reply without delay is posted rather than timed: a timer's shortest
  // period (about 10 ms) would otherwise dominate a run of many searches.
  if (script.answer && !script.neverReply && !script.replyDelay) {
    PostMessageA(self, kReplyNow, reinterpret_cast<WPARAM>(requester), 0);
  } else if (script.answer && !script.neverReply) {
    const UINT_PTR timer = nextReplyTimer++;
    pendingReplies[timer] = requester;
    SetTimer(self, timer, script.replyDelay, nullptr);
  }
  return script.answer;
}

LRESULT CALLBACK PeerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA:
      return OnRequest(window, reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
      if (wParam == kLifetimeTimer) {
        DestroyWindow(window);
      } else if (wParam == kSendTimer) {
        KillTimer(window, wParam);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(FindWindowA(nullptr, script.sendTo.c_str()), kSentByPeer, GetCurrentProcessId(), 0,
                            SMTO_NORMAL, 5000, &ignored);
      } else if (const auto pending = pendingReplies.find(wParam); pending != pendingReplies.end()) {
        KillTimer(window, wParam);
        const HWND requester = pending->second;
        pendingReplies.erase(pending);
        SendReplies(window, requester);
      }
      return 0;
    case kReplyNow:
      SendReplies(window, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

HWND CreateHiddenWindow(const char* className, WNDPROC procedure, const std::string& title) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  return CreateWindowExA(WS_EX_TOOLWINDOW, className, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

bool StartedAsApplication(int argc, char** argv) { return argc == 2 && std::string(argv[1]) == "-tray"; }

int HoldLaunchTurn() {
  const zelvan::UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, zelvan::kLaunchMutexName));
  if (!mutex || WaitForSingleObject(mutex.get(), INFINITE) != WAIT_OBJECT_0) return 3;
  const zelvan::UniqueWindow shown(CreateHiddenWindow("TestPeerTurn", DefWindowProcA, zelvan::test::kTurnHeldTitle));
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (StartedAsApplication(argc, argv)) {
    AppendLine(OwnPath() + ".launches", GetCommandLineA());
    return 0;
  }
  if (argc == 5 && std::string(argv[1]) == "--as-stranger") return SendAsStranger(argv);
  if (argc == 2 && std::string(argv[1]) == "--hold-launch-turn") return HoldLaunchTurn();
  if (!ParseArguments(argc, argv)) {
    std::fprintf(stderr, "test_peer: bad arguments\n");
    return 2;
  }
  zelvan::UniqueKernelHandle mutex;
  zelvan::UniqueWindow marker;
  if (script.marker) {
    mutex.reset(CreateMutexA(nullptr, FALSE, zelvan::kServiceMutexName));
    marker.reset(CreateHiddenWindow(kMarkerClass, DefWindowProcA, zelvan::kRunningMarkerTitle));
  }
  const HWND endpoint = CreateHiddenWindow(zelvan::kEndpointWindowClass, PeerProcedure, script.name);
  if (!endpoint) return 3;
  if (script.lifetime) SetTimer(endpoint, kLifetimeTimer, script.lifetime, nullptr);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
