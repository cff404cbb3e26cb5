// Fuzzer bytes as the UTF-16 text the readers take: each byte is one code
// unit, as an 8-bit code page gives it, except that 0xFF and the two bytes
// after it give one unit of any value (high byte first), so the corpus stays
// plain JSON while every code unit, surrogates included, stays reachable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::u16string FuzzText(const uint8_t* data, size_t size) {
  std::u16string text;
  text.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 2 < size) {
      text += static_cast<char16_t>(data[i + 1] << 8 | data[i + 2]);
      i += 2;
    } else {
      text += static_cast<char16_t>(data[i]);
    }
  }
  return text;
}
