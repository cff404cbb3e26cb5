#include "tools/zelvan_find/interrupt.h"

namespace zelvan::cli {
namespace {

// The handler runs on a thread the system starts for it; it only signals.
HANDLE interruptEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;  // closing, logoff: the system's way
  SetEvent(interruptEvent);
  return TRUE;
}

}  // namespace

Interrupt::Interrupt() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  interruptEvent = event_;
  if (event_ && !SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
    CloseHandle(event_);
    event_ = interruptEvent = nullptr;
  }
}

Interrupt::~Interrupt() {
  if (!event_) return;
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  interruptEvent = nullptr;
  CloseHandle(event_);
}

}  // namespace zelvan::cli
