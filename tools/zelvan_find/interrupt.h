// Ctrl+C and Ctrl+Break while the tool searches or waits for the application:
// they signal an event that the search (FindExW) and the wait end on, so that
// the tool ends itself with its search window gone, rather than being ended
// by the system with the application's reply bound for a window that no
// longer answers.
#pragma once

#include <windows.h>

namespace zelvan::cli {

// The exit code of a program that Ctrl+C ended.
constexpr int kInterrupted = 130;

// One at a time: the console's handler has no context of its own.
class Interrupt {
 public:
  // Without an event or a handler (the system refused them), Ctrl+C ends
  // the tool the system's way, and event() is null: no cancel.
  Interrupt();
  ~Interrupt();
  Interrupt(const Interrupt&) = delete;
  Interrupt& operator=(const Interrupt&) = delete;

  // Signalled by the first Ctrl+C or Ctrl+Break.
  HANDLE event() const { return event_; }
  bool Signalled() const { return event_ && WaitForSingleObject(event_, 0) == WAIT_OBJECT_0; }

 private:
  HANDLE event_;
};

}  // namespace zelvan::cli
