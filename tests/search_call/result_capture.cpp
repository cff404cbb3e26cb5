#include "tests/search_call/result_capture.h"

namespace zelvan::test {

void __stdcall ResultCapture::Callback(void* userData, void** items, int32_t itemCount, int32_t total,
                                       int32_t reserved) {
  auto& capture = *static_cast<ResultCapture*>(userData);
  CallbackCall call;
  call.itemsNull = items == nullptr;
  call.itemCount = itemCount;
  call.total = total;
  call.reserved = reserved;
  call.threadId = GetCurrentThreadId();
  for (int32_t i = 0; items && i < itemCount; ++i) {
    if (capture.wide) {
      call.wideNames.emplace_back(static_cast<const char16_t*>(items[i]));
    } else {
      call.ansiNames.emplace_back(static_cast<const char*>(items[i]));
    }
  }
  capture.calls.push_back(call);
  if (capture.then) capture.then(capture);
}

}  // namespace zelvan::test
