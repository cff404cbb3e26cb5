// The counted 8-bit strings FindD takes: an int32 reference count 8 bytes and
// an int32 length 4 bytes before the first character; null is empty.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace zelvan {

// Reads the length field and that many characters; no terminator is looked
// for. A negative length, which no valid block has, reads as empty.
inline std::string_view CountedText(const char* chars) {
  if (!chars) return {};
  const int32_t length = reinterpret_cast<const int32_t*>(chars)[-1];
  return length > 0 ? std::string_view(chars, static_cast<size_t>(length)) : std::string_view();
}

// Holds one reference to a caller's block for a call's lifetime; constant
// blocks (negative count) are left alone. The caller keeps its own reference,
// so the count never drops to zero here and the block is never freed by us.
class HeldReference {
 public:
  explicit HeldReference(const char* chars)
      : count_(chars ? const_cast<LONG*>(reinterpret_cast<const LONG*>(chars) - 2) : nullptr) {
    if (count_ && *count_ < 0) count_ = nullptr;
    if (count_) InterlockedIncrement(count_);
  }
  ~HeldReference() {
    if (count_) InterlockedDecrement(count_);
  }
  HeldReference(const HeldReference&) = delete;
  HeldReference& operator=(const HeldReference&) = delete;

 private:
  LONG* count_;
};

}  // namespace zelvan
