// The code-page converter: the part of the text byte encoding that asks the
// system about code pages, and the shared instance for the ANSI code page.
#pragma once

#include <cstdint>

#include "transport/byte_encoding.h"

namespace zelvan {

// Copies bytes unchanged whatever the code page: the code page only has to be
// known to the system and sets MaxBytesPerChar and SingleByteOnly.
class CodePageEncoding : public Encoding {
 public:
  CodePageEncoding();
  explicit CodePageEncoding(int32_t codePage);
  // Throws EncodingError("Invalid code page") for a code page the system
  // lacks. The flag words are accepted for the signature's sake: no operation
  // of a plain byte copy has a use for them, so they are not kept.
  CodePageEncoding(int32_t codePage, int32_t flagWord1, int32_t flagWord2);

  int32_t CodePageId() const { return codePageId_; }

  using Encoding::MeasureBytes;
  using Encoding::MeasureChars;
  int32_t MeasureBytes(const char* chars, int32_t charCount) const override;
  int32_t EncodeChars(const char* chars, int32_t charCount, uint8_t* bytes, int32_t byteRoom) const override;
  int32_t MeasureChars(const uint8_t* bytes, int32_t byteCount) const override;
  int32_t DecodeBytes(const uint8_t* bytes, int32_t byteCount, char* chars, int32_t charRoom) const override;
  int32_t MaxBytesFor(int32_t charCount) const override;
  int32_t MaxCharsFor(int32_t byteCount) const override;
  Bytes ByteOrderMark() const override;

 private:
  int32_t codePageId_ = 0;  // 0: the system ANSI code page
};

// The shared converter for the system ANSI code page: made on first use, kept
// for the life of the process.
Encoding& AnsiDefault();

}  // namespace zelvan
