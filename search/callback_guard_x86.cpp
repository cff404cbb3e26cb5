// The compiler offers no __try on this target and its own C++ exceptions do
// not travel through the system's handler chain, so the guard registers an
// x86 exception-registration record on fs:0 by hand. Its handler destroys the
// object of an MSVC C++ throw while its frame is still there, unwinds every
// frame above it (RtlUnwind runs their handlers with the unwinding flag, so an
// MSVC host's destructors run) and resumes at the guard's own jump buffer.
#include "search/callback_guard.h"

#include <windows.h>

#include <malloc.h>

#include "search/msvc_exception.h"

namespace zelvan {
namespace {

struct GuardRecord {
  // The system's part: what the dispatcher walks.
  GuardRecord* next;
  void* handler;
  // Ours: where to resume (frame pointer, resume address, stack pointer and
  // two spare words as __builtin_setjmp wants), and what was caught.
  void* resume[5];
  DWORD caught;
  // The floating-point control words at the call: unwinding does not put
  // back what a faulting callback changed in them.
  uint32_t mxcsr;
  uint16_t x87Control;
};

GuardRecord* ChainHead() {
  GuardRecord* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetChainHead(GuardRecord* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

extern "C" EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* exception, void* establisher, CONTEXT*, void*) {
  if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  auto* record = static_cast<GuardRecord*>(establisher);
  record->caught = exception->ExceptionCode;
  DestroyMsvcExceptionObject(*exception);
  RtlUnwind(record, nullptr, exception, nullptr);
  __builtin_longjmp(record->resume, 1);
}

// Not inlined: the jump buffer's frame must be this function's own, alive
// for as long as the record sits on the chain.
__attribute__((noinline)) bool RunWithRecord(GuardRecord* record, TFindCallback callback, void* userData, void** items,
                                             int32_t itemCount, int32_t total) {
  asm volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(record->mxcsr), "=m"(record->x87Control));
  if (__builtin_setjmp(record->resume) != 0) {
    SetChainHead(record->next);
    // fninit also empties the x87 register stack the callback may have left
    // half full.
    asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(record->x87Control), "m"(record->mxcsr));
    // An overflow used up the stack's guard page, and without one the next
    // overflow on this thread would end the process. Its frames are gone
    // now, so the page can be set again.
    if (record->caught == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    return false;
  }
  record->next = ChainHead();
  record->handler = reinterpret_cast<void*>(&GuardHandler);
  SetChainHead(record);
  callback(userData, items, itemCount, total, 0);
  SetChainHead(record->next);
  return true;
}

}  // namespace

bool RunGuarded(TFindCallback callback, void* userData, void** items, int32_t itemCount, int32_t total) {
  GuardRecord record{};
  return RunWithRecord(&record, callback, userData, items, itemCount, total);
}

}  // namespace zelvan
