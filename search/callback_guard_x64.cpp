// x64 keeps no chain of handlers on the stack that the guard could push a record onto: the system finds a frame's
// handler through the unwind data of its function. So the guard is two frames.
//
// The outer one, zelvan_x64_guard_enter in callback_guard_x64.S, names zelvan_x64_guard_handler as its handler. The
// handler takes whatever structured exception reaches it, destroys the object of an MSVC C++ throw while its frame is
// still there, and has RtlUnwindEx unwind the callback's frames (each gets its handler called with the unwinding flag,
// so an MSVC host's destructors run) and resume in that frame, which then returns false.
//
// The inner one is InvokeCallback's catch (...). GCC raises its own C++ exceptions as structured exceptions too, but
// only GCC's runtime can finish one: it runs the callback's cleanups in its own two phases and frees the object. Left
// to the handler's RtlUnwindEx, it would stay allocated and counted as in flight, and one passing a destructor in the
// callback would be sent on past the guard. The inner frame sees every exception first, so a GCC exception never
// reaches the handler, and anything else passes the catch untouched.
#include "search/callback_guard.h"

#include <malloc.h>
#include <windows.h>

#include "search/callback_guard_frame_x64.h"
#include "search/msvc_exception.h"

namespace zelvan {
namespace {

struct GuardedCall {
  TFindCallback callback;
  void* userData;
  void** items;
  int32_t itemCount;
  int32_t total;
  DWORD exceptionCode;  // left by the handler for what can only be done once the stack is unwound
};

// Where zelvan_x64_guard_enter's frame keeps what the handler has to go on.
constexpr size_t kCallSlot = ZELVAN_GUARD_CALL_SLOT;
constexpr size_t kResumeSlot = ZELVAN_GUARD_RESUME_SLOT;

bool InvokeCallback(void* opaque) {
  auto* call = static_cast<GuardedCall*>(opaque);
  try {
    call->callback(call->userData, call->items, call->itemCount, call->total, 0);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace
}  // namespace zelvan

extern "C" {

bool zelvan_x64_guard_enter(void* call, bool (*body)(void* call));

// Only exceptions raised below zelvan_x64_guard_enter's frame come here, and only those that no frame in between
// handled. Referenced from the assembler file alone, hence "used".
__attribute__((used)) EXCEPTION_DISPOSITION zelvan_x64_guard_handler(EXCEPTION_RECORD* record, void* establisherFrame,
                                                                     CONTEXT*, DISPATCHER_CONTEXT* dispatch) {
  // The frame is registered for the search pass only, and has nothing to clean up in an unwind anyway; were it ever
  // called for one, taking it for an exception would start a second unwind inside our own.
  if (IS_UNWINDING(record->ExceptionFlags)) return ExceptionContinueSearch;
  auto* frame = static_cast<char*>(establisherFrame);
  auto* call = *reinterpret_cast<zelvan::GuardedCall**>(frame + zelvan::kCallSlot);
  void* resume = *reinterpret_cast<void**>(frame + zelvan::kResumeSlot);
  call->exceptionCode = record->ExceptionCode;
  zelvan::DestroyMsvcExceptionObject(*record);
  // The dispatcher's context record serves only as scratch space here; RtlUnwindEx captures its own.
  RtlUnwindEx(establisherFrame, resume, record, nullptr, dispatch->ContextRecord, dispatch->HistoryTable);
  // Not reached: RtlUnwindEx continues at the resume address.
  return ExceptionContinueSearch;
}

}  // extern "C"

namespace zelvan {

bool RunGuarded(TFindCallback callback, void* userData, void** items, int32_t itemCount, int32_t total) {
  GuardedCall call{callback, userData, items, itemCount, total, 0};
  if (zelvan_x64_guard_enter(&call, &InvokeCallback)) return true;
  // Surviving an overflow spent the stack's guard page. Without a new one the next overflow on this thread would not
  // be an exception any more but the end of the process.
  if (call.exceptionCode == static_cast<DWORD>(STATUS_STACK_OVERFLOW)) _resetstkoflw();
  return false;
}

}  // namespace zelvan
