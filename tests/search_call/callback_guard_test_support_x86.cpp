// x86 side of callback_guard_test_support.h: a host frame is an exception registration record on the thread's fs:0
// chain, as an MSVC function with destructors pushes one.
#include "tests/search_call/callback_guard_test_support.h"

namespace {

struct HostRecord {
  HostRecord* next;
  void* handler;
  HostFrameLog* log;
};

HostRecord* Head() {
  HostRecord* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetHead(HostRecord* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

extern "C" EXCEPTION_DISPOSITION __cdecl HostRecordHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
  return HostFrameSaw(static_cast<HostRecord*>(frame)->log, record);
}

}  // namespace

extern "C" {

// Not inlined: the record must live in this function's own frame while the body runs.
__attribute__((noinline)) void CallInsideHostFrame(void (*body)(void*), void* arg, HostFrameLog* log) {
  HostRecord record{Head(), reinterpret_cast<void*>(&HostRecordHandler), log};
  SetHead(&record);
  body(arg);
  SetHead(record.next);
}

const void* HandlerChainHead() { return Head(); }

}  // extern "C"
