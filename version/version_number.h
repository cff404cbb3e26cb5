// Dotted version numbers: parsing, the 64-bit form and comparison.
#pragma once

#include <cstdint>
#include <string_view>

namespace zelvan {

struct VersionRecord {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t release = 0;
  uint16_t build = 0;

  friend bool operator==(const VersionRecord&, const VersionRecord&) = default;
};

int64_t VersionToInt64(VersionRecord version);
VersionRecord Int64ToVersion(int64_t value);

// 0 when equal, 1 when a is the greater, -1 when b is. The 64-bit forms are
// compared as signed numbers, so a major of 32768 or more sorts low.
int32_t CompareVersion(VersionRecord a, VersionRecord b);

// Never fails: a part that is not an integer counts as 0 and keeps its place;
// fewer than four parts land in the low fields ("2.5" is 0.0.2.5).
VersionRecord ParseVersion(std::string_view text);

// The runtime's text-to-integer syntax: leading spaces, one sign, decimal in
// the 32-bit range or hexadecimal ($, x, X, 0x, 0X) of at most 32 bits read as
// two's complement, and nothing after the digits.
bool TryParseInt32(std::string_view text, int32_t& value);

}  // namespace zelvan
