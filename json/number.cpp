/*
 * Turns number tokens, doubles and integer text into 64-bit integers or doubles. A token without
 * point or exponent is accumulated exactly; if it overflows, it takes the double conversion like
 * the rest. When that reports out of range, the token's own digits choose infinity or zero.
 */
#include "json/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/integer_text.h"

namespace zelvan::json {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Which side of the double range a token lies on when from_chars reports it
// out of range: the power of ten of its first significant digit decides.
double OutOfRangeValue(std::u16string_view t) {
  const bool negative = t.front() == u'-';
  size_t i = negative ? 1 : 0;
  const size_t intStart = i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  size_t k = intStart;
  while (k < i && t[k] == u'0') ++k;
  int64_t power = static_cast<int64_t>(i - k) - 1;
  // A zero integer part moves the search behind the point: 0.001e400 gives power -3, and -3 + 400
  // is not negative, so the result is infinity.
  if (k == i && i < t.size() && t[i] == u'.') {
    power = 0;
    for (++i; i < t.size() && IsDigit(t[i]); ++i) {
      --power;
      if (t[i] != u'0') break;
    }
  }
  int64_t exponent = 0;
  const size_t e = t.find_first_of(u"eE");
  if (e != std::u16string_view::npos) {
    size_t j = e + 1;
    const bool negativeExponent = t[j] == u'-';
    if (t[j] == u'-' || t[j] == u'+') ++j;
    // The cap keeps a long exponent from overflowing.
    for (; j < t.size(); ++j) exponent = std::min<int64_t>(exponent * 10 + (t[j] - u'0'), 1'000'000'000);
    if (negativeExponent) exponent = -exponent;
  }
  const double magnitude = power + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace

Number NumberFromToken(std::u16string_view token) {
  if (token.find_first_of(u".eE") == std::u16string_view::npos) {
    const bool negative = token.front() == u'-';
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t v = 0;
    bool fits = true;
    for (size_t i = negative ? 1 : 0; i < token.size() && fits; ++i) {
      const unsigned digit = token[i] - u'0';
      // Asks whether v * 10 + digit stays within limit before computing it: after
      // 922337203685477580, a final 8 fits only with a minus.
      fits = v <= (limit - digit) / 10;
      v = v * 10 + digit;
    }
    if (fits) return {true, negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v), 0};
  }
  std::string ascii(token.begin(), token.end());
  double d = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), d);
  if (ec == std::errc::result_out_of_range) d = OutOfRangeValue(token);
  return {false, 0, d};
}

int64_t RoundToInt64(double d) {
  if (std::isnan(d)) return 0;
  double r = std::floor(d);
  const double fraction = d - r;
  // floor goes down for negatives too: -2.5 gives -3 and fraction 0.5, and the odd -3 moves up to
  // -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  // The upper bound is exclusive because 2^63 itself does not fit; infinities end here as well.
  if (!(r >= -0x1p63 && r < 0x1p63)) return 0;
  return static_cast<int64_t>(r);
}

int64_t IntegerTextToInt64(std::u16string_view t) {
  int64_t v = 0;
  return ParseIntegerText(t, v) ? v : 0;
}

}  // namespace zelvan::json
