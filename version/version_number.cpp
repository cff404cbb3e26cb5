#include "version/version_number.h"

#include <string>
#include <vector>

#include "platform/integer_text.h"

namespace zelvan {
namespace {

// Splits as a string list reads text: a line ends at CR LF, a lone CR or a lone
// LF, a final break adds no empty line, and a zero character ends the text.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  text = text.substr(0, text.find('\0'));
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

int64_t VersionToInt64(VersionRecord v) {
  const uint64_t bits =
      (uint64_t{v.major} << 48) | (uint64_t{v.minor} << 32) | (uint64_t{v.release} << 16) | uint64_t{v.build};
  return static_cast<int64_t>(bits);
}

VersionRecord Int64ToVersion(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  return {static_cast<uint16_t>(bits >> 48), static_cast<uint16_t>(bits >> 32), static_cast<uint16_t>(bits >> 16),
          static_cast<uint16_t>(bits)};
}

int32_t CompareVersion(VersionRecord a, VersionRecord b) {
  const int64_t x = VersionToInt64(a);
  const int64_t y = VersionToInt64(b);
  return x == y ? 0 : (x > y ? 1 : -1);
}

bool TryParseInt32(std::string_view text, int32_t& value) { return ParseIntegerText(text, value); }

VersionRecord ParseVersion(std::string_view text) {
  std::string replaced;
  replaced.reserve(text.size() * 2);
  for (char c : text) {
    if (c == '.') {
      replaced += "\r\n";
    } else {
      replaced += c;
    }
  }
  const std::vector<std::string_view> lines = SplitLines(replaced);
  const size_t parts = lines.size() < 4 ? lines.size() : 4;
  uint64_t v = 0;  // unsigned, so the accumulation wraps as the format intends
  for (size_t i = 0; i < parts; ++i) {
    int32_t part = 0;
    v *= 65536;
    if (TryParseInt32(lines[i], part)) v += static_cast<uint64_t>(static_cast<int64_t>(part));
  }
  return Int64ToVersion(static_cast<int64_t>(v));
}

}  // namespace zelvan
