// A host's callback that raises a structured exception must come back to us
// as a plain false, with the handler chain as it was before the call.
#include "search/callback_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace zelvan {
namespace {

void* ChainHead() {
  void* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

struct Seen {
  void* userData = nullptr;
  void** items = nullptr;
  int32_t count = -1, total = -1, reserved = -1;
  int calls = 0;
};

void __stdcall Record(void* userData, void** items, int32_t count, int32_t total, int32_t reserved) {
  Seen& seen = *static_cast<Seen*>(userData);
  seen = {userData, items, count, total, reserved, seen.calls + 1};
}

void __stdcall Raise(void*, void**, int32_t, int32_t, int32_t) { RaiseException(0xE0F1D000, 0, 0, nullptr); }

void __stdcall RaiseLikeMsvcThrow(void*, void**, int32_t, int32_t, int32_t) {
  const ULONG_PTR args[3] = {0x19930520, 0, 0};
  RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 3, args);
}

void __stdcall WriteThroughNull(void* userData, void**, int32_t, int32_t, int32_t) {
  *static_cast<int* volatile*>(userData)[0] = 1;
}

// A callback that guards a faulting call of its own and then returns normally:
// the inner failure must not disturb the outer call.
void __stdcall GuardInside(void* userData, void**, int32_t, int32_t, int32_t) {
  *static_cast<bool*>(userData) = CallGuarded(&Raise, nullptr, nullptr, 0, 0);
}

// Stands for a host frame with cleanup (an MSVC function with destructors):
// its handler must be called again with the unwinding flag.
struct HostFrame {
  void* next;
  void* handler;
  bool* unwound;
};

extern "C" EXCEPTION_DISPOSITION __cdecl HostFrameHandler(EXCEPTION_RECORD* exception, void* frame, CONTEXT*, void*) {
  if (exception->ExceptionFlags & EXCEPTION_UNWINDING) *static_cast<HostFrame*>(frame)->unwound = true;
  return ExceptionContinueSearch;
}

void __stdcall RaiseUnderHostFrame(void* userData, void**, int32_t, int32_t, int32_t) {
  HostFrame frame{ChainHead(), reinterpret_cast<void*>(&HostFrameHandler), static_cast<bool*>(userData)};
  asm volatile("movl %0, %%fs:0" : : "r"(&frame) : "memory");
  RaiseException(0xE0F1D001, 0, 0, nullptr);
}

TEST(CallbackGuard, PassesArgumentsAndReportsNormalReturn) {
  Seen seen;
  void* items[2] = {};
  const void* before = ChainHead();
  EXPECT_TRUE(CallGuarded(&Record, &seen, items, 2, 7));
  EXPECT_EQ(ChainHead(), before);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.userData, &seen);
  EXPECT_EQ(seen.items, items);
  EXPECT_EQ(seen.count, 2);
  EXPECT_EQ(seen.total, 7);
  EXPECT_EQ(seen.reserved, 0);
}

TEST(CallbackGuard, CatchesStructuredExceptionsAndRestoresTheChain) {
  int* nowhere[1] = {nullptr};
  const struct {
    const char* what;
    TFindCallback callback;
    void* userData;
  } cases[] = {
      {"RaiseException", &Raise, nullptr},
      {"MSVC C++ throw", &RaiseLikeMsvcThrow, nullptr},
      {"access violation", &WriteThroughNull, nowhere},
  };
  for (const auto& c : cases) {
    const void* before = ChainHead();
    EXPECT_FALSE(CallGuarded(c.callback, c.userData, nullptr, 0, 0)) << c.what;
    EXPECT_EQ(ChainHead(), before) << c.what;
    // The guard is reusable straight away.
    Seen seen;
    EXPECT_TRUE(CallGuarded(&Record, &seen, nullptr, 0, 0)) << c.what;
    EXPECT_EQ(seen.calls, 1) << c.what;
  }
}

TEST(CallbackGuard, NestedGuardsUnwindOnlyTheirOwnFrames) {
  bool innerResult = true;
  EXPECT_TRUE(CallGuarded(&GuardInside, &innerResult, nullptr, 0, 0));
  EXPECT_FALSE(innerResult);
}

TEST(CallbackGuard, UnwindsTheHostsFramesBeforeResuming) {
  bool unwound = false;
  const void* before = ChainHead();
  EXPECT_FALSE(CallGuarded(&RaiseUnderHostFrame, &unwound, nullptr, 0, 0));
  EXPECT_TRUE(unwound);
  EXPECT_EQ(ChainHead(), before);
}

// Recurses until the thread's stack is exhausted; the volatile frame and
// bound keep the compiler from turning the recursion into a loop.
volatile int unreachableDepth = 1 << 30;

__attribute__((noinline)) int Deeper(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth < unreachableDepth ? Deeper(depth + 1) + frame[0] : 0;
}

void __stdcall OverflowTheStack(void*, void**, int32_t, int32_t, int32_t) { Deeper(0); }

struct OverflowRun {
  int caught = 0;
  bool normalAfter = false;
  bool finished = false;
};

DWORD WINAPI OverflowThrice(void* parameter) {
  auto& run = *static_cast<OverflowRun*>(parameter);
  for (int i = 0; i < 3; ++i) run.caught += !CallGuarded(&OverflowTheStack, nullptr, nullptr, 0, 0);
  Seen seen;
  run.normalAfter = CallGuarded(&Record, &seen, nullptr, 0, 0) && seen.calls == 1;
  run.finished = true;
  return 0;
}

// A stack overflow inside the callback is caught like any other failure, and
// the thread's stack is made ready for the next one: without its guard page
// again, a second overflow would end the process.
TEST(CallbackGuard, CatchesStackOverflowsAgainAndAgain) {
  OverflowRun run;
  // A small stack of its own, so that the overflow comes quickly.
  const HANDLE thread =
      CreateThread(nullptr, 256 * 1024, &OverflowThrice, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_TRUE(run.finished) << "the thread was ended by overflow " << run.caught + 1;
  EXPECT_EQ(run.caught, 3);
  EXPECT_TRUE(run.normalAfter);
}

}  // namespace
}  // namespace zelvan
