#include "transport/code_page_encoding.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace zelvan {

CodePageEncoding::CodePageEncoding() : CodePageEncoding(0, 0, 0) {}

CodePageEncoding::CodePageEncoding(int32_t codePage) : CodePageEncoding(codePage, 0, 0) {}

CodePageEncoding::CodePageEncoding(int32_t codePage, int32_t, int32_t) : codePageId_(codePage) {
  CPINFO info{};
  if (!GetCPInfo(static_cast<UINT>(codePage), &info)) throw EncodingError("Invalid code page");
  maxBytesPerChar_ = static_cast<int32_t>(info.MaxCharSize);
  singleByteOnly_ = info.MaxCharSize == 1;
}

int32_t CodePageEncoding::MeasureBytes(const char*, int32_t charCount) const { return charCount; }

int32_t CodePageEncoding::EncodeChars(const char* chars, int32_t charCount, uint8_t* bytes, int32_t) const {
  std::copy_n(chars, charCount, bytes);
  return charCount;
}

int32_t CodePageEncoding::MeasureChars(const uint8_t*, int32_t byteCount) const { return byteCount; }

int32_t CodePageEncoding::DecodeBytes(const uint8_t* bytes, int32_t, char* chars, int32_t charRoom) const {
  std::copy_n(bytes, charRoom, chars);
  return charRoom;
}

int32_t CodePageEncoding::MaxBytesFor(int32_t charCount) const {
  // Wraps like a 32-bit signed multiplication keeping the low bits, without
  // the undefined behaviour of signed overflow.
  const uint32_t product = (static_cast<uint32_t>(charCount) + 1u) * static_cast<uint32_t>(maxBytesPerChar_);
  return static_cast<int32_t>(product);
}

int32_t CodePageEncoding::MaxCharsFor(int32_t byteCount) const { return byteCount; }

Bytes CodePageEncoding::ByteOrderMark() const { return {}; }

Encoding& AnsiDefault() {
  static std::atomic<Encoding*> slot{nullptr};
  if (Encoding* published = slot.load(std::memory_order_acquire)) return *published;
  auto* mine = new CodePageEncoding(0, 0, 0);
  Encoding* expected = nullptr;
  // The first instance stored wins; a thread that lost the race frees its own.
  // The winner is never freed.
  if (!slot.compare_exchange_strong(expected, mine, std::memory_order_acq_rel)) {
    delete mine;
    return *expected;
  }
  return *mine;
}

}  // namespace zelvan
