// A host callback that keeps what one search handed it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/search_call/search_library.h"

namespace zelvan::test {

struct CallbackCall {
  bool itemsNull = true;
  int32_t itemCount = 0;
  int32_t total = 0;
  int32_t reserved = 0;
  DWORD threadId = 0;
  // The names as the callback saw them: 8-bit ones as they are, UTF-16 ones
  // as their code units.
  std::vector<std::string> ansiNames;
  std::vector<std::u16string> wideNames;

  // The names in whichever form they came, UTF-16 ones narrowed unit by unit
  // (for checks on ASCII names).
  std::vector<std::string> AsciiNames() const {
    std::vector<std::string> names = ansiNames;
    for (const std::u16string& wide : wideNames) names.emplace_back(wide.begin(), wide.end());
    return names;
  }
};

struct ResultCapture {
  bool wide = false;
  std::vector<CallbackCall> calls;
  // Run inside the callback, after the call has been kept.
  void (*then)(ResultCapture&) = nullptr;
  // Free for the test's own use inside then.
  void* context = nullptr;

  static void __stdcall Callback(void* userData, void** items, int32_t itemCount, int32_t total, int32_t reserved);
};

// Slots whose callback records into capture; everything else as SearchSlots
// sets it.
inline SearchSlots CapturingSlots(ResultCapture& capture, const void* query = nullptr,
                                  Slot timeout = SearchSlots{}.timeout) {
  SearchSlots slots;
  slots.queryStr = query;
  slots.callback = &ResultCapture::Callback;
  slots.userData = &capture;
  slots.timeout = timeout;
  return slots;
}

}  // namespace zelvan::test
