// Dotted version numbers: parsing, the 64-bit form and comparison.
#pragma once

#include <cstdint>
#include <string_view>

namespace zelvan {

struct TVersionRec {
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Release = 0;
  uint16_t Build = 0;

  friend bool operator==(const TVersionRec&, const TVersionRec&) = default;
};

int64_t VersionToInt64(TVersionRec version);
TVersionRec Int64ToVersion(int64_t value);

// 0 when equal, 1 when a is the greater, -1 when b is. The 64-bit forms are
// compared as signed numbers, so a Major of 32768 or more sorts low.
int32_t CompareVersion(TVersionRec a, TVersionRec b);

// Never fails: a part that is not an integer counts as 0 and keeps its place;
// fewer than four parts land in the low fields ("2.5" is 0.0.2.5).
TVersionRec ParseVersion(std::string_view text);

// The runtime's text-to-integer syntax: leading spaces, one sign, decimal in
// the 32-bit range or hexadecimal ($, x, X, 0x, 0X) of at most 32 bits read as
// two's complement, and nothing after the digits.
bool TryParseInt32(std::string_view text, int32_t& value);

}  // namespace zelvan
