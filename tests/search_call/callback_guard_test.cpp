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

}  // namespace
}  // namespace zelvan
