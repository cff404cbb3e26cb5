// Conversion between 8-bit text and payload bytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvan {

using Bytes = std::vector<uint8_t>;
using CharArray = std::vector<char>;

class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Character positions count from 1, byte positions from 0. The range forms
// check every argument before anything is copied.
class Encoding {
 public:
  virtual ~Encoding() = default;

  bool SingleByteOnly() const { return singleByteOnly_; }
  int32_t MaxBytesPerChar() const { return maxBytesPerChar_; }

  virtual int32_t MeasureBytes(const char* chars, int32_t charCount) const = 0;
  // Trusts the caller: byteRoom must be at least charCount.
  virtual int32_t EncodeChars(const char* chars, int32_t charCount, uint8_t* bytes, int32_t byteRoom) const = 0;
  virtual int32_t MeasureChars(const uint8_t* bytes, int32_t byteCount) const = 0;
  // Trusts the caller: bytes must hold at least charRoom bytes.
  virtual int32_t DecodeBytes(const uint8_t* bytes, int32_t byteCount, char* chars, int32_t charRoom) const = 0;
  virtual int32_t MaxBytesFor(int32_t charCount) const = 0;
  virtual int32_t MaxCharsFor(int32_t byteCount) const = 0;
  virtual Bytes ByteOrderMark() const = 0;

  int32_t MeasureBytes(const std::string& text) const;
  int32_t MeasureBytes(const std::string& text, int32_t charIndex, int32_t charCount) const;
  Bytes TextToBytes(const std::string& text) const;
  // Writes into bytes in place, never resizing it; returns the bytes written.
  int32_t TextToBytes(const std::string& text, int32_t charIndex, int32_t charCount, Bytes& bytes,
                      int32_t byteIndex) const;

  int32_t MeasureChars(const Bytes& bytes, int32_t byteIndex, int32_t byteCount) const;
  CharArray DecodeToChars(const Bytes& bytes, int32_t byteIndex, int32_t byteCount) const;
  // Zero bytes become zero characters of the text.
  std::string BytesToText(const Bytes& bytes) const;
  std::string BytesToText(const Bytes& bytes, int32_t byteIndex, int32_t byteCount) const;

 protected:
  bool singleByteOnly_ = false;
  int32_t maxBytesPerChar_ = 0;
};

}  // namespace zelvan
