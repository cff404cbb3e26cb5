// The range forms of the converter. Portable, so that the fuzzer can reach
// every check natively.
#include "transport/byte_encoding.h"

namespace zelvan {

namespace {

[[noreturn]] void Refuse(const char* text) { throw EncodingError(text); }
[[noreturn]] void Refuse(const char* format, int32_t number) {
  throw EncodingError(std::string(format) + " (" + std::to_string(number) + ")");
}

int32_t Length(const std::string& text) { return static_cast<int32_t>(text.size()); }
int32_t Length(const Bytes& bytes) { return static_cast<int32_t>(bytes.size()); }

}  // namespace

int32_t Encoding::MeasureBytes(const std::string& text) const { return MeasureBytes(text.data(), Length(text)); }

int32_t Encoding::MeasureBytes(const std::string& text, int32_t charIndex, int32_t charCount) const {
  if (charIndex < 1) Refuse("Character index out of bounds", charIndex);
  if (charCount < 0) Refuse("Invalid count", charCount);
  if (Length(text) - charIndex + 1 < charCount) Refuse("Invalid count", charCount);
  return MeasureBytes(text.data() + (charIndex - 1), charCount);
}

Bytes Encoding::TextToBytes(const std::string& text) const {
  Bytes bytes(MeasureBytes(text));
  TextToBytes(text, 1, Length(text), bytes, 0);
  return bytes;
}

int32_t Encoding::TextToBytes(const std::string& text, int32_t charIndex, int32_t charCount, Bytes& bytes,
                              int32_t byteIndex) const {
  if (text.empty() && charCount != 0) Refuse("Invalid source array");
  if (charIndex < 1) Refuse("Character index out of bounds", charIndex);
  if (charCount < 0) Refuse("Invalid count", charCount);
  if (Length(text) - charIndex + 1 < charCount) Refuse("Invalid count", charCount);
  if (byteIndex < 0 || byteIndex > Length(bytes)) Refuse("Invalid destination index", byteIndex);
  const int32_t room = Length(bytes) - byteIndex;
  if (MeasureBytes(text, charIndex, charCount) > room) Refuse("Invalid destination array");
  return EncodeChars(text.data() + (charIndex - 1), charCount, bytes.data() + byteIndex, room);
}

int32_t Encoding::MeasureChars(const Bytes& bytes, int32_t byteIndex, int32_t byteCount) const {
  if (bytes.empty() && byteCount != 0) Refuse("Invalid source array");
  if (byteIndex < 0) Refuse("Start index out of bounds", byteIndex);
  if (byteCount < 0) Refuse("Invalid count", byteCount);
  if (Length(bytes) - byteIndex < byteCount) Refuse("Invalid count", byteCount);
  return MeasureChars(bytes.data() + byteIndex, byteCount);
}

CharArray Encoding::DecodeToChars(const Bytes& bytes, int32_t byteIndex, int32_t byteCount) const {
  // The measuring form runs every check; an index past the end fails the count check.
  CharArray chars(MeasureChars(bytes, byteIndex, byteCount));
  DecodeBytes(bytes.data() + byteIndex, byteCount, chars.data(), static_cast<int32_t>(chars.size()));
  return chars;
}

std::string Encoding::BytesToText(const Bytes& bytes) const { return BytesToText(bytes, 0, Length(bytes)); }

std::string Encoding::BytesToText(const Bytes& bytes, int32_t byteIndex, int32_t byteCount) const {
  const CharArray chars = DecodeToChars(bytes, byteIndex, byteCount);
  return std::string(chars.begin(), chars.end());
}

}  // namespace zelvan
