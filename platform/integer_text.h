// The runtime's text-to-integer syntax, shared by the parts of a dotted
// version and by counts that a reply gives as strings. Portable: the core
// that builds natively uses it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace zelvan {

// 0-15 for a hexadecimal digit of either case, -1 for anything else.
constexpr int HexDigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Leading spaces (not tabs), at most one sign, then either decimal digits
// within Int's range (a leading 0 is not octal) or hexadecimal digits behind
// "$", "x", "X", "0x" or "0X" within Int's width, read as two's complement
// and negated for "-"; nothing may follow the digits. False for any other
// text, value then untouched.
template <class Int, class Char>
bool ParseIntegerText(std::basic_string_view<Char> text, Int& value) {
  using Unsigned = std::make_unsigned_t<Int>;
  constexpr auto kMax = static_cast<Unsigned>(std::numeric_limits<Int>::max());
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = true;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
  } else {
    hex = false;
  }
  if (i == text.size()) return false;
  Unsigned v = 0;
  if (hex) {
    for (; i < text.size(); ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0 || (v >> (std::numeric_limits<Unsigned>::digits - 4)) != 0) return false;
      v = static_cast<Unsigned>(v << 4 | static_cast<Unsigned>(digit));
    }
  } else {
    const Unsigned limit = negative ? kMax + 1 : kMax;
    for (; i < text.size(); ++i) {
      const int digit = text[i] >= '0' && text[i] <= '9' ? static_cast<int>(text[i] - '0') : -1;
      if (digit < 0 || v > (limit - static_cast<Unsigned>(digit)) / 10) return false;
      v = static_cast<Unsigned>(v * 10 + static_cast<Unsigned>(digit));
    }
  }
  value = static_cast<Int>(negative ? static_cast<Unsigned>(0 - v) : v);
  return true;
}

}  // namespace zelvan
