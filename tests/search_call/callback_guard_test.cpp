// Whatever a host's callback raises must come back to us as a plain false: the host's frames cleaned up on the way,
// and ours (registers, stack, floating-point control, the C++ runtime's state) as they were before the call. The x86
// guard promises less: GCC's own C++ exceptions pass it (GCC unwinds them with its own tables, past the system's
// handler chain), and it leaves the registers, the floating-point control and the stack's guard page to the
// unwinding it does; the cases beyond its promise run on x64 only.
#include "search/callback_guard.h"

#include <malloc.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/search_call/callback_guard_test_support.h"
#include "tests/search_call/foreign_module.h"
#include "tests/search_call/msvc_throw.h"

namespace zelvan {
namespace {

constexpr DWORD kHostCode = 0xE0F1D000;

// Things a callback can do to itself; each one runs inside a callback below.
using Action = void (*)();

// Volatile all through, or the compiler drops what it can prove undefined.
void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}
void DivideByZero() {
  volatile int one = 1, zero = 0;
  volatile int quotient = one / zero;
  (void)quotient;
}
void ExecuteIllegalInstruction() { __builtin_trap(); }
void RaiseHostException() { RaiseException(kHostCode, 0, 0, nullptr); }
void RaiseLikeMsvcThrow() {
  const ULONG_PTR args[4] = {test::kMsvcMagic, 0, 0, 0};
  RaiseException(test::kMsvcCppCode, EXCEPTION_NONCONTINUABLE, 4, args);
}

// Counts its live copies, so that an exception object nobody destroyed shows. Thrown on several threads at once.
struct Counted {
  static inline std::atomic<int> live = 0;
  Counted() { ++live; }
  Counted(const Counted&) { ++live; }
  ~Counted() { --live; }
};
void ThrowGccException() { throw Counted(); }
#ifdef _WIN64
void ThrowStdException() { throw std::runtime_error("from the callback"); }
#endif

struct Faulty {
  const char* what;
  Action action;
  bool gccThrow;
};

const Faulty kFaults[] = {
    {"access violation", &WriteThroughNull, false},
    {"integer division by zero", &DivideByZero, false},
    {"illegal instruction", &ExecuteIllegalInstruction, false},
    {"RaiseException", &RaiseHostException, false},
    {"MSVC C++ throw", &RaiseLikeMsvcThrow, false},
#ifdef _WIN64
    {"GCC C++ throw", &ThrowGccException, true},
    {"GCC std::exception", &ThrowStdException, true},
#endif
};

void ZELVAN_CALLBACK RunAction(void* userData, void**, int, int, int) { reinterpret_cast<Action>(userData)(); }

void* AsUserData(Action action) { return reinterpret_cast<void*>(action); }

struct Seen {
  void* userData = nullptr;
  void** items = nullptr;
  int count = -1, total = -1, reserved = -1;
  int calls = 0;
};

void ZELVAN_CALLBACK Record(void* userData, void** items, int count, int total, int reserved) {
  Seen& seen = *static_cast<Seen*>(userData);
  seen = {userData, items, count, total, reserved, seen.calls + 1};
}

}  // namespace
}  // namespace zelvan

extern "C" EXCEPTION_DISPOSITION HostFrameSaw(HostFrameLog* log, const EXCEPTION_RECORD* record) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    if (++log->unwinds == 1 && log->faultOnFirstUnwind) zelvan::WriteThroughNull();
    return ExceptionContinueSearch;
  }
  ++log->dispatches;
  if (log->continueCode != 0 && record->ExceptionCode == log->continueCode) return ExceptionContinueExecution;
  return ExceptionContinueSearch;
}

namespace zelvan {
namespace {

TEST(CallbackGuard, PassesArgumentsThroughAndReportsANormalReturn) {
  void* items[3] = {};
  const struct {
    void** items;
    int32_t count, total;
  } cases[] = {
      {items, 3, 7},
      {nullptr, 0, 0},
      {items, INT32_MAX, INT32_MIN},
      {items, -1, 1},
  };
  for (const auto& c : cases) {
    Seen seen;
    EXPECT_TRUE(CallGuarded(&Record, &seen, c.items, c.count, c.total)) << c.count;
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.userData, &seen);
    EXPECT_EQ(seen.items, c.items);
    EXPECT_EQ(seen.count, c.count);
    EXPECT_EQ(seen.total, c.total);
    EXPECT_EQ(seen.reserved, 0);
  }
}

TEST(CallbackGuard, ReturnsFalseForWhateverTheCallbackRaises) {
  for (const Faulty& fault : kFaults) {
    EXPECT_FALSE(CallGuarded(&RunAction, AsUserData(fault.action), nullptr, 0, 0)) << fault.what;
    // Usable again straight away.
    Seen seen;
    EXPECT_TRUE(CallGuarded(&Record, &seen, nullptr, 0, 0)) << fault.what;
    EXPECT_EQ(seen.calls, 1) << fault.what;
  }
  EXPECT_FALSE(CallGuarded(nullptr, nullptr, nullptr, 0, 0));
}

#ifdef _WIN64
// GCC's runtime has to finish its own exceptions: the callback's destructors run, the exception object is freed, and
// no exception is left current or in flight.
struct Cleanup {
  bool* ran;
  ~Cleanup() { *ran = true; }
};

void ZELVAN_CALLBACK ThrowPastALocal(void* userData, void**, int, int, int) {
  Cleanup cleanup{static_cast<bool*>(userData)};
  ThrowGccException();
}

TEST(CallbackGuard, GccExceptionsAreFinishedByTheirOwnRuntime) {
  bool destructorRan = false;
  EXPECT_FALSE(CallGuarded(&ThrowPastALocal, &destructorRan, nullptr, 0, 0));
  EXPECT_TRUE(destructorRan);
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(std::uncaught_exceptions(), 0);
  EXPECT_EQ(std::current_exception(), nullptr);
}
#endif

// An MSVC throw as that runtime raises it, for a type whose destructor the runtime would run once its catch completes.
// The guard is that catch: it must run the destructor exactly once, and only when the record can be trusted.
struct MsvcThrow {
  DWORD code = test::kMsvcCppCode;
  DWORD parameterCount = test::kMsvcThrowParameters;
  ULONG_PTR magic = test::kMsvcMagic;
  bool withObject = true;
  // Foreign: another module's function as the destructor. OutsideImage: a sound description, copied to the heap.
  // ForeignBase (x64): the image base of another module, the destructor that module's function.
  enum class Type {
    Counting,
    Faulting,
    None,
    Unreadable,
    NoDestructor,
    DataAsDestructor,
    Foreign,
    OutsideImage,
    ForeignBase
  } type = Type::Counting;
  bool withImageBase = true;  // x64 only: the type's fields are relative to it
};

struct ThrownObject {
  const HostFrameLog* frame;
  int destroyed = 0;
  int frameUnwindsBefore = -1;  // the raising frame still holds a real thrown object when it is destroyed
};

void ZELVAN_TEST_THISCALL DestroyCounting(void* opaque) {
  auto& object = *static_cast<ThrownObject*>(opaque);
  ++object.destroyed;
  object.frameUnwindsBefore = object.frame->unwinds;
}
void ZELVAN_TEST_THISCALL DestroyFaulting(void* object) {
  DestroyCounting(object);
  // Or the compiler would store the count only after the fault.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  WriteThroughNull();
}

const ThrownObject kNotCode{nullptr};

struct MsvcThrowRun {
  MsvcThrow how;
  HostFrameLog log;
  ThrownObject object{&log};
};

const test::ForeignModule& Foreign() {
  static const test::ForeignModule module;
  return module;
}

void ZELVAN_CALLBACK RaiseMsvcThrow(void* userData, void**, int, int, int) {
  auto& run = *static_cast<MsvcThrowRun*>(userData);
  using Type = MsvcThrow::Type;
  const test::MsvcThrowInfo* type = nullptr;
  ULONG_PTR imageBase = run.how.withImageBase ? test::MsvcImageBase() : 0;
  test::MsvcThrowType copy;
  switch (run.how.type) {
    case Type::Counting:
      type = test::MsvcTypeDestroyedBy(reinterpret_cast<const void*>(&DestroyCounting));
      break;
    case Type::Faulting:
      type = test::MsvcTypeDestroyedBy(reinterpret_cast<const void*>(&DestroyFaulting));
      break;
    case Type::DataAsDestructor:
      type = test::MsvcTypeDestroyedBy(&kNotCode);
      break;
    case Type::NoDestructor:
      type = test::MsvcTypeDestroyedBy(nullptr);
      break;
    case Type::Foreign:
      type = test::MsvcTypeDestroyedBy(Foreign().destructor());
      break;
    case Type::OutsideImage:
      // On the stack, where a forger's own data would be; its references still lead back into the image.
      copy = *reinterpret_cast<const test::MsvcThrowType*>(
          test::MsvcTypeDestroyedBy(reinterpret_cast<const void*>(&DestroyCounting)));
      type = &copy.info;
      break;
    case Type::ForeignBase:
      imageBase = reinterpret_cast<ULONG_PTR>(Foreign().module());
      type = test::MsvcTypeDestroyedBy(Foreign().destructor(), imageBase);
      break;
    default:
      break;
  }
  // A page that exists but cannot be read, as a stray pointer might find.
  void* const noAccess = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
  const void* typeAddress = run.how.type == MsvcThrow::Type::None         ? nullptr
                            : run.how.type == MsvcThrow::Type::Unreadable ? noAccess
                                                                          : type;
  const auto args =
      test::MsvcThrowArguments(run.how.withObject ? &run.object : nullptr, typeAddress, run.how.magic, imageBase);
  struct Raise {
    const MsvcThrow* how;
    const ULONG_PTR* args;
  } raise{&run.how, args.data()};
  // Under a host frame, as a real throw always is: the destructor runs before the frame is unwound.
  CallInsideHostFrame(
      [](void* opaque) {
        const auto& r = *static_cast<Raise*>(opaque);
        RaiseException(r.how->code, EXCEPTION_NONCONTINUABLE, r.how->parameterCount, r.args);
      },
      &raise, &run.log);
  VirtualFree(noAccess, 0, MEM_RELEASE);
}

TEST(CallbackGuard, DestroysTheObjectOfAnMsvcThrowOnceWhenItsRecordIsSound) {
  using Type = MsvcThrow::Type;
  const struct {
    const char* what;
    MsvcThrow how;
    int destroyed;
  } cases[] = {
      {"first magic", {}, 1},
      {"second magic", {.magic = test::kMsvcMagic + 1}, 1},
      {"last magic", {.magic = test::kMsvcMagic + 2}, 1},
      {"a destructor that faults", {.type = Type::Faulting}, 1},
      {"another code", {.code = test::kMsvcCppCode + 1}, 0},
      {"magic below", {.magic = test::kMsvcMagic - 1}, 0},
      {"magic above", {.magic = test::kMsvcMagic + 3}, 0},
      {"one parameter less", {.parameterCount = test::kMsvcThrowParameters - 1}, 0},
      {"one parameter more", {.parameterCount = test::kMsvcThrowParameters + 1}, 0},
      {"no object", {.withObject = false}, 0},
      {"no type", {.type = Type::None}, 0},
      {"unreadable type", {.type = Type::Unreadable}, 0},
      {"type without destructor", {.type = Type::NoDestructor}, 0},
      {"destructor in data", {.type = Type::DataAsDestructor}, 0},
      {"destructor in another module", {.type = Type::Foreign}, 0},
      {"description outside any image", {.type = Type::OutsideImage}, 0},
#ifdef _WIN64
      {"no image base", {.withImageBase = false}, 0},
      {"image base of another module", {.type = Type::ForeignBase}, 0},
#endif
  };
  for (const auto& c : cases) {
    MsvcThrowRun run;
    run.how = c.how;
    EXPECT_FALSE(CallGuarded(&RaiseMsvcThrow, &run, nullptr, 0, 0)) << c.what;
    EXPECT_EQ(run.object.destroyed, c.destroyed) << c.what;
    EXPECT_EQ(Foreign().calls(), 0) << c.what << ": another module's function was called";
    if (c.destroyed != 0) {
      EXPECT_EQ(run.object.frameUnwindsBefore, 0) << c.what;
    }
    EXPECT_GE(run.log.unwinds, 1) << c.what;
    Seen seen;
    EXPECT_TRUE(CallGuarded(&Record, &seen, nullptr, 0, 0)) << c.what;
  }
}

struct Steps {
  Action body;
  bool reachedEnd = false;
};

void ZELVAN_CALLBACK RunToEnd(void* userData, void**, int, int, int) {
  auto& steps = *static_cast<Steps*>(userData);
  steps.body();
  steps.reachedEnd = true;
}

TEST(CallbackGuard, LeavesAloneWhatTheCallbackHandlesItself) {
  const struct {
    const char* what;
    Action body;
  } cases[] = {
      {"GCC try/catch",
       [] {
         try {
           ThrowGccException();
         } catch (const Counted&) {
         }
       }},
      {"OutputDebugString", [] { OutputDebugStringA("callback guard test\n"); }},
      {"host frame resuming after its own exception",
       [] {
         HostFrameLog log;
         log.continueCode = kHostCode;
         CallInsideHostFrame([](void*) { RaiseHostException(); }, nullptr, &log);
         EXPECT_EQ(log.dispatches, 1);
         EXPECT_EQ(log.unwinds, 0);
       }},
  };
  for (const auto& c : cases) {
    Steps steps{c.body};
    EXPECT_TRUE(CallGuarded(&RunToEnd, &steps, nullptr, 0, 0)) << c.what;
    EXPECT_TRUE(steps.reachedEnd) << c.what;
  }
  EXPECT_EQ(Counted::live, 0);
}

struct InsideHostFrame {
  Action action;
  HostFrameLog log;
};

void ZELVAN_CALLBACK RunInsideHostFrame(void* userData, void**, int, int, int) {
  auto& call = *static_cast<InsideHostFrame*>(userData);
  CallInsideHostFrame([](void* action) { reinterpret_cast<Action>(action)(); }, AsUserData(call.action), &call.log);
}

TEST(CallbackGuard, UnwindsTheHostsFramesOnceBeforeReturning) {
  for (const Faulty& fault : kFaults) {
    InsideHostFrame call{fault.action, {}};
    EXPECT_FALSE(CallGuarded(&RunInsideHostFrame, &call, nullptr, 0, 0)) << fault.what;
    EXPECT_EQ(call.log.dispatches, 1) << fault.what;
    EXPECT_EQ(call.log.unwinds, 1) << fault.what;
  }
}

// A fault in a host's cleanup, in the middle of the guard's own unwind, is one more exception for the guard: it takes
// over the unwind where it stood, and the call still comes back. Not for GCC exceptions: one whose unwind is cut short
// by another exception is abandoned by GCC's runtime, still counted as in flight, and nobody can finish it.
TEST(CallbackGuard, SurvivesAHostFrameThatFaultsWhileBeingUnwound) {
  for (const Faulty& fault : kFaults) {
    if (fault.gccThrow) continue;
    InsideHostFrame call{fault.action, {}};
    call.log.faultOnFirstUnwind = true;
    EXPECT_FALSE(CallGuarded(&RunInsideHostFrame, &call, nullptr, 0, 0)) << fault.what;
    EXPECT_GE(call.log.unwinds, 1) << fault.what;
    Seen seen;
    EXPECT_TRUE(CallGuarded(&Record, &seen, nullptr, 0, 0)) << fault.what;
  }
}

struct Nested {
  bool faultAfterInner;
  bool innerResult = true;
  bool innerReturned = false;
  HostFrameLog log;
};

void ZELVAN_CALLBACK GuardInsideHostFrame(void* userData, void**, int, int, int) {
  CallInsideHostFrame(
      [](void* opaque) {
        auto& nested = *static_cast<Nested*>(opaque);
        nested.innerResult = CallGuarded(&RunAction, AsUserData(&WriteThroughNull), nullptr, 0, 0);
        nested.innerReturned = true;
        if (nested.faultAfterInner) RaiseHostException();
      },
      userData, &static_cast<Nested*>(userData)->log);
}

// The inner guard stops the inner fault before the outer host frame is even asked about it.
TEST(CallbackGuard, NestedGuardsUnwindOnlyTheirOwnFrames) {
  const struct {
    bool faultAfterInner;
    bool outerResult;
    int hostDispatches, hostUnwinds;
  } cases[] = {
      {false, true, 0, 0},
      {true, false, 1, 1},
  };
  for (const auto& c : cases) {
    Nested nested{c.faultAfterInner, true, false, {}};
    EXPECT_EQ(CallGuarded(&GuardInsideHostFrame, &nested, nullptr, 0, 0), c.outerResult) << c.faultAfterInner;
    EXPECT_TRUE(nested.innerReturned) << c.faultAfterInner;
    EXPECT_FALSE(nested.innerResult) << c.faultAfterInner;
    EXPECT_EQ(nested.log.dispatches, c.hostDispatches) << c.faultAfterInner;
    EXPECT_EQ(nested.log.unwinds, c.hostUnwinds) << c.faultAfterInner;
  }
}

// Bytes in use in all of the process's heaps: a failure that leaked anything would add up over many.
size_t BusyHeapBytes() {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  size_t busy = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return busy;
}

struct Depth {
  Action action;
  const void* stack = nullptr;
};

void ZELVAN_CALLBACK NoteDepthThenRun(void* userData, void**, int, int, int) {
  auto& depth = *static_cast<Depth*>(userData);
  volatile char here = 0;
  depth.stack = const_cast<const char*>(&here);
  depth.action();
}

TEST(CallbackGuard, ManyFailuresInARowLeaveNothingBehind) {
#ifdef _WIN64
  const Action actions[] = {&WriteThroughNull, &RaiseHostException, &ThrowGccException};
#else
  const Action actions[] = {&WriteThroughNull, &RaiseHostException, &RaiseLikeMsvcThrow};
#endif
  auto fail = [&](int times, const void** stack) {
    int returnedTrue = 0, movedStack = 0;
    for (int i = 0; i < times; ++i) {
      Depth depth{actions[i % 3]};
      returnedTrue += CallGuarded(&NoteDepthThenRun, &depth, nullptr, 0, 0);
      if (*stack == nullptr) *stack = depth.stack;
      movedStack += depth.stack != *stack;
    }
    EXPECT_EQ(returnedTrue, 0);
    EXPECT_EQ(movedStack, 0);
  };
  const void* stack = nullptr;
  fail(300, &stack);  // whatever the runtimes set up on first use
  const size_t before = BusyHeapBytes();
  fail(10000, &stack);
  const size_t after = BusyHeapBytes();
  // A handful of bytes leaked per failure would be tens of kilobytes here.
  EXPECT_LT(after, before + 16 * 1024) << before << " -> " << after;
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(std::uncaught_exceptions(), 0);
}

#ifdef _WIN64
void ReturnNormally() {}

TEST(CallbackGuard, KeepsTheCallersNonvolatileRegisters) {
  const struct {
    const char* what;
    Action action;
    bool result;
  } cases[] = {
      {"normal return", &ReturnNormally, true},
      {"access violation", &WriteThroughNull, false},
      {"RaiseException", &RaiseHostException, false},
      {"GCC C++ throw", &ThrowGccException, false},
  };
  for (const auto& c : cases) {
    bool result = !c.result;
    const uint32_t changed =
        CallWithKnownNonvolatiles(&CallGuarded, &ClobberNonvolatilesAndCall, AsUserData(c.action), &result);
    EXPECT_EQ(result, c.result) << c.what;
    std::string names;
    for (int i = 0; i < kNonvolatileRegisterCount; ++i) {
      if (changed & (1u << i)) names += std::string(" ") + kNonvolatileRegisters[i];
    }
    EXPECT_EQ(names, "") << c.what;
  }
}

#endif  // _WIN64

uint32_t Mxcsr() {
  uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}
uint16_t X87ControlWord() {
  uint16_t value;
  asm volatile("fnstcw %0" : "=m"(value));
  return value;
}

// A callback that faults in the middle of changing the rounding mode must not leave it changed for us.
void ZELVAN_CALLBACK ChangeFloatingPointControlThenFault(void*, void**, int, int, int) {
  const uint32_t mxcsr = (Mxcsr() ^ 0x6000) | 0x8040;  // other rounding, flush to zero, denormals are zero
  const uint16_t x87 = X87ControlWord() ^ 0x0c00;      // other rounding
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  asm volatile("fldcw %0" : : "m"(x87));
  WriteThroughNull();
}

TEST(CallbackGuard, KeepsTheCallersFloatingPointControl) {
  const uint32_t mxcsr = Mxcsr();
  const uint16_t x87 = X87ControlWord();
  EXPECT_FALSE(CallGuarded(&ChangeFloatingPointControlThenFault, nullptr, nullptr, 0, 0));
  EXPECT_EQ(Mxcsr(), mxcsr);
  EXPECT_EQ(X87ControlWord(), x87);
}

// Never true; only keeps the compiler from seeing that the recursion has no end.
volatile int stopAt = -1;

__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == stopAt) return 0;
  return Recurse(depth + 1) + frame[0];
}

void ZELVAN_CALLBACK OverflowTheStack(void*, void**, int, int, int) { Recurse(0); }

bool RunningUnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

struct OverflowRun {
  std::vector<bool> results;
};

DWORD WINAPI OverflowThreeTimes(void* opaque) {
  // Wine commits a thread's whole stack at once and keeps its one guard page at the very bottom, so an overflow leaves
  // Wine's own dispatcher a single page, too little: the thread ends before any handler is asked. A guard page put
  // back higher up by _resetstkoflw makes Wine raise the overflow as Windows does, with room to handle it.
  if (RunningUnderWine()) _resetstkoflw();
  auto& run = *static_cast<OverflowRun*>(opaque);
  for (int i = 0; i < 3; ++i) run.results.push_back(CallGuarded(&OverflowTheStack, nullptr, nullptr, 0, 0));
  Seen seen;
  run.results.push_back(CallGuarded(&Record, &seen, nullptr, 0, 0));
  return 0;
}

// Only the first overflow on a thread finds a guard page without the guard's help; with no new one the second would
// end the thread, if not the process. On a thread of its own so that the test's own stack is never the one overflowed.
TEST(CallbackGuard, RecoversFromStackOverflowMoreThanOnce) {
  OverflowRun run;
  HANDLE thread =
      CreateThread(nullptr, 256 * 1024, &OverflowThreeTimes, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(run.results, (std::vector<bool>{false, false, false, true}));
}

// Nothing about one guarded call may live outside its own frames.
TEST(CallbackGuard, GuardsOnManyThreadsAtOnce) {
  constexpr int kThreads = 4, kCalls = 2000;
  int wrong[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < kCalls; ++i) {
        const bool fails = (i + t) % 2 == 0;
        Seen seen;
        const bool result =
            fails ? CallGuarded(&RunAction, AsUserData(kFaults[i % std::size(kFaults)].action), nullptr, 0, 0)
                  : CallGuarded(&Record, &seen, nullptr, i, t);
        wrong[t] += result == fails || (!fails && (seen.count != i || seen.total != t));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

#ifndef _WIN64
// The x86 guard's record sits on the thread's handler chain only for the call: every way back must leave the chain's
// head where it was, or a later exception would be dispatched to a dead frame.
TEST(CallbackGuard, LeavesTheHandlerChainAsItFoundIt) {
  const void* before = HandlerChainHead();
  Seen seen;
  EXPECT_TRUE(CallGuarded(&Record, &seen, nullptr, 0, 0));
  EXPECT_EQ(HandlerChainHead(), before) << "normal return";
  for (const Faulty& fault : kFaults) {
    EXPECT_FALSE(CallGuarded(&RunAction, AsUserData(fault.action), nullptr, 0, 0)) << fault.what;
    EXPECT_EQ(HandlerChainHead(), before) << fault.what;
    InsideHostFrame call{fault.action, {}};
    EXPECT_FALSE(CallGuarded(&RunInsideHostFrame, &call, nullptr, 0, 0)) << fault.what;
    EXPECT_EQ(HandlerChainHead(), before) << fault.what << " under a host frame";
  }
}
#endif

}  // namespace
}  // namespace zelvan
