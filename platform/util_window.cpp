#include "platform/util_window.h"

#include <mutex>
#include <system_error>
#include <unordered_map>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "platform/module.h"

namespace zelvan {

namespace {

// The window -> handler table is shared by every thread that makes
// endpoints. A window finds its handler through this table rather than
// through anything stored in the window itself, which other programs on the
// desktop could overwrite.
std::mutex& BindingsLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<HWND, WindowMessageHandler*>& Bindings() {
  static std::unordered_map<HWND, WindowMessageHandler*> bindings;
  return bindings;
}

// Held for the class check and registration, never across a creation: that
// runs the host's hooks on this thread, and one that sends to another thread
// waiting here for the lock would stand both threads still. A thread that
// registers again can thus leave another one's creation without a class,
// which that creation survives by registering again itself.
std::mutex& ClassLock() {
  static std::mutex lock;
  return lock;
}

WindowMessageHandler* BoundHandler(HWND window) {
  std::lock_guard guard(BindingsLock());
  const auto found = Bindings().find(window);
  return found == Bindings().end() ? nullptr : found->second;
}

// The handler is called without the lock: only the window's own thread runs
// this procedure, and that same thread is the one that unbinds and destroys.
LRESULT CALLBACK BoundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (WindowMessageHandler* handler = BoundHandler(window))
    return handler->HandleWindowMessage(message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Looked up before every creation: registered when missing, registered again
// when someone registered the name in our module with another procedure.
void EnsureClassRegistered() {
  std::lock_guard guard(ClassLock());
  WNDCLASSA existing{};
  if (GetClassInfoA(ThisModule(), kEndpointWindowClass, &existing)) {
    if (existing.lpfnWndProc == &DefWindowProcA) return;
    UnregisterClassA(kEndpointWindowClass, ThisModule());
  }
  WNDCLASSA wanted{};
  wanted.lpfnWndProc = &DefWindowProcA;
  wanted.hInstance = ThisModule();
  wanted.lpszClassName = kEndpointWindowClass;
  RegisterClassA(&wanted);
}

HWND CreateUtilWindow() {
  auto create = [] {
    return CreateWindowExA(WS_EX_TOOLWINDOW, kEndpointWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           ThisModule(), nullptr);
  };
  EnsureClassRegistered();
  HWND window = create();
  // The class went between the check and the creation, unregistered by a
  // thread of ours that found the name taken with another procedure (Windows
  // says ERROR_CANNOT_FIND_WND_CLASS, Wine ERROR_CLASS_DOES_NOT_EXIST). Once
  // more is enough: a host that keeps taking the name leaves no endpoint
  // working anyway.
  const DWORD error = window ? ERROR_SUCCESS : GetLastError();
  if (error == ERROR_CANNOT_FIND_WND_CLASS || error == ERROR_CLASS_DOES_NOT_EXIST) {
    EnsureClassRegistered();
    window = create();
  }
  return window;
}

}  // namespace

UtilWindow::UtilWindow(WindowMessageHandler& handler) : handler_(handler) {
  UniqueWindow window(CreateUtilWindow());
  if (!window) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExA");
  {
    std::lock_guard guard(BindingsLock());
    // A binding left by a window that someone else destroyed must not catch
    // a new window that happens to get the same handle.
    Bindings().insert_or_assign(window.get(), &handler);
  }
  SetWindowLongPtrA(window.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoundWindowProc));
  window_ = window.release();
}

UtilWindow::~UtilWindow() {
  // Unbound first, so that messages sent while the window goes away reach the
  // default procedure and never a handler that is being destroyed.
  {
    std::lock_guard guard(BindingsLock());
    const auto bound = Bindings().find(window_);
    if (bound != Bindings().end() && bound->second == &handler_) Bindings().erase(bound);
  }
  DestroyWindow(window_);
}

}  // namespace zelvan
