// The stand-in search application: answers the library's search requests
// with a plain walk of the folder tree. Its command line is kHelp below.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

#include "contract/search_application.h"
#include "platform/ansi_text.h"
#include "platform/handles.h"
#include "tools/zelvan_app/file_search.h"
#include "tools/zelvan_app/search_request.h"
#include "transport/endpoint.h"

namespace zelvan::app {
namespace {

constexpr char kMarkerClass[] = "ZelvanRunningMarker";
constexpr int kSetupFailed = 2;

constexpr char kHelp[] =
    "usage: zelvan.exe [-tray] [--root DIR]   serve searches until closed\r\n"
    "       zelvan.exe --close                end the running instance\r\n"
    "       zelvan.exe --help                 this text\r\n"
    "A stand-in for the search application, to try hosts without it: it answers the\r\n"
    "library's searches by walking the folders, with no window and no index.\r\n"
    "  --root DIR   the folder searched when a request names none, and the base of\r\n"
    "               relative ones (default: the working folder at start)\r\n"
    "  --close      ask the running instance to end, wait up to 5 s for it to go\r\n"
    "  -tray        accepted and ignored: the library starts the application with it\r\n"
    "  -h, --help   print this text and exit\r\n"
    "Other arguments are ignored. Exit codes: 0 after a clean end, 1 when another\r\n"
    "instance already runs, 2 when the service could not be set up.\r\n";

struct CommandLine {
  bool close = false;
  bool help = false;
  std::wstring root;
};

// Other arguments, the launcher's "-tray" among them, are accepted and ignored.
CommandLine ReadCommandLine() {
  CommandLine result;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return result;
  for (int i = 1; i < count; ++i) {
    const std::wstring arg = args[i];
    if (arg == L"--close") result.close = true;
    if (arg == L"--help" || arg == L"-h" || arg == L"/?") result.help = true;
    if (arg == L"--root" && i + 1 < count) result.root = args[++i];
  }
  LocalFree(args);
  return result;
}

std::wstring CurrentFolder() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return folder;
}

// A program without a console of its own writes to the standard output it was
// given (a pipe, a file, or Wine's terminal), else to the console of the
// program that started it.
void PrintHelp() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  UniqueKernelHandle console;
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE opened =
        CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened != INVALID_HANDLE_VALUE) console.reset(opened);
    out = console.get();
  }
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE) WriteFile(out, kHelp, sizeof kHelp - 1, &written, nullptr);
}

// Posts WM_CLOSE to the running instance's marker and waits a while for that
// instance to end, so that a script can start a new one right after.
int CloseRunningInstance() {
  HWND marker = FindWindowA(nullptr, kRunningMarkerTitle);
  if (!marker) return 0;
  DWORD processId = 0;
  GetWindowThreadProcessId(marker, &processId);
  UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  PostMessageA(marker, WM_CLOSE, 0, 0);
  if (process) WaitForSingleObject(process.get(), 5000);
  return 0;
}

LRESULT CALLBACK MarkerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Hidden and top-level, so that a probe anywhere on the desktop finds it by
// its title.
UniqueWindow CreateMarker(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = MarkerProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kMarkerClass;
  if (!RegisterClassA(&windowClass)) return {};
  return UniqueWindow(CreateWindowExA(WS_EX_TOOLWINDOW, kMarkerClass, kRunningMarkerTitle, WS_POPUP, 0, 0, 0, 0,
                                      nullptr, nullptr, instance, nullptr));
}

// Bytes that are not even text are answered like any other unreadable request.
std::string ReplyTo(const Bytes& request, const std::wstring& defaultFolder) {
  std::u16string text;
  try {
    text = AnsiToUtf16(std::string(request.begin(), request.end()));
  } catch (const std::exception&) {
  }
  return AnswerRequest(text, defaultFolder);
}

int Serve(HINSTANCE instance, const std::wstring& defaultFolder) {
  UniqueKernelHandle mutex(CreateMutexA(nullptr, FALSE, kServiceMutexName));
  if (GetLastError() == ERROR_ALREADY_EXISTS) return 1;
  if (!mutex) return kSetupFailed;
  UniqueWindow marker = CreateMarker(instance);
  if (!marker) return kSetupFailed;

  Endpoint endpoint;
  endpoint.SetName(kServerWindowName);
  // The endpoint has already acknowledged the request; the reply goes back
  // as one data message to the requester's endpoint.
  endpoint.onData = [&defaultFolder](Endpoint& self, std::string from, Bytes request) {
    self.SendText(from, ReplyTo(request, defaultFolder));
  };

  MSG message;
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return kSetupFailed;
    if (message.hwnd == endpoint.Handle()) {
      // One request that fails must not end the service for the others.
      try {
        endpoint.Dispatch(message);
      } catch (const std::exception&) {
      }
    } else {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

int Run(HINSTANCE instance) {
  const CommandLine commandLine = ReadCommandLine();
  if (commandLine.help) {
    PrintHelp();
    return 0;
  }
  if (commandLine.close) return CloseRunningInstance();
  const std::wstring start = CurrentFolder();
  return Serve(instance, commandLine.root.empty() ? start : NormalizeFolder(commandLine.root, start));
}

}  // namespace
}  // namespace zelvan::app

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    return zelvan::app::Run(instance);
  } catch (...) {
    return zelvan::app::kSetupFailed;
  }
}
