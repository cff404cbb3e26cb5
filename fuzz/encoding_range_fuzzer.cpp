// Every range form of the converter with arbitrary indices and counts: each
// call either raises the converter's error or stays inside its buffers
// (AddressSanitizer watches), and a successful call's size agrees with the
// arguments.
#include <algorithm>
#include <cstdlib>

#include "transport/byte_encoding.h"

using namespace zelvan;

namespace {

// A byte-for-byte converter, as the system one is, without the system.
class CopyEncoding : public Encoding {
 public:
  CopyEncoding() {
    singleByteOnly_ = true;
    maxBytesPerChar_ = 1;
  }
  using Encoding::MeasureBytes;
  using Encoding::MeasureChars;
  int32_t MeasureBytes(const char*, int32_t count) const override { return count; }
  int32_t EncodeChars(const char* chars, int32_t count, uint8_t* bytes, int32_t) const override {
    std::copy_n(chars, count, bytes);
    return count;
  }
  int32_t MeasureChars(const uint8_t*, int32_t count) const override { return count; }
  int32_t DecodeBytes(const uint8_t* bytes, int32_t, char* chars, int32_t room) const override {
    std::copy_n(bytes, room, chars);
    return room;
  }
  int32_t MaxBytesFor(int32_t count) const override { return count + 1; }
  int32_t MaxCharsFor(int32_t count) const override { return count; }
  Bytes ByteOrderMark() const override { return {}; }
};

int32_t Take(const uint8_t*& data, size_t& size) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value = value << 8 | (size ? (--size, *data++) : 0);
  }
  return static_cast<int32_t>(value);
}

template <typename F>
void Expect(F call, int32_t wantSize) {
  try {
    if (call() != wantSize) std::abort();
  } catch (const EncodingError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t index = Take(data, size), count = Take(data, size), byteIndex = Take(data, size);
  const int32_t room = Take(data, size) & 0xFFFF;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Bytes bytes(data, data + size);
  const CopyEncoding encoding;

  Expect([&] { return encoding.MeasureBytes(text, index, count); }, count);
  Expect(
      [&] {
        Bytes out(static_cast<size_t>(room));
        return encoding.TextToBytes(text, index, count, out, byteIndex);
      },
      count);
  Expect([&] { return encoding.MeasureChars(bytes, index, count); }, count);
  Expect([&] { return static_cast<int32_t>(encoding.DecodeToChars(bytes, index, count).size()); }, count);
  Expect([&] { return static_cast<int32_t>(encoding.BytesToText(bytes, index, count).size()); }, count);
  return 0;
}
