// Number conversions shared by the reader and by Value::AsInt64.
#pragma once

#include <cstdint>
#include <string_view>

namespace zelvan::json {

struct Number {
  bool integral;
  int64_t i;
  double d;
};

// A token of JSON number syntax, already checked. Integers that do not fit
// 64 bits become doubles; decimal exponents beyond double's range give
// infinity or zero, as the value's magnitude says.
Number NumberFromToken(std::u16string_view token);

// Rounded to nearest, ties to even; 0 outside the signed 64-bit range or NaN.
int64_t RoundToInt64(double d);

// Leading spaces, optional sign, decimal digits or hexadecimal digits behind
// "$", "x" or "0x"; 0 for any other text or a value out of range.
int64_t IntegerTextToInt64(std::u16string_view text);

}  // namespace zelvan::json
