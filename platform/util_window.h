// Hidden top-level windows of class "TPUtilWindow" whose messages go to an
// object of ours.
#pragma once

#include <windows.h>

namespace zelvan {

class WindowMessageHandler {
 public:
  // Runs on the window's thread for every message the window gets once bound.
  // Must not throw: nothing may unwind through the system's dispatch.
  virtual LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept = 0;

 protected:
  ~WindowMessageHandler() = default;
};

// Owns one hidden window bound to a handler. Create and destroy it on the
// thread that is to own the window; the handler must outlive it.
class UtilWindow {
 public:
  // Throws std::system_error when the window cannot be made.
  explicit UtilWindow(WindowMessageHandler& handler);
  ~UtilWindow();
  UtilWindow(const UtilWindow&) = delete;
  UtilWindow& operator=(const UtilWindow&) = delete;

  HWND get() const { return window_; }

 private:
  WindowMessageHandler& handler_;
  HWND window_;
};

}  // namespace zelvan
