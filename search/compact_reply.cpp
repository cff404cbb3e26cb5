#include "search/compact_reply.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "json/escapes.h"
#include "json/scan.h"
#include "platform/integer_text.h"

namespace zelvan {
namespace {

using Scan = json::scan::Fast;
constexpr int kBlock = json::scan::kBlock<char>;

class CompactReader {
 public:
  explicit CompactReader(std::string_view text) : begin_(text.data()), p_(begin_), end_(begin_ + text.size()) {}

  std::optional<SearchReply> Read() {
    SearchReply reply;
    int64_t count = 0;
    if (!Take("{\"count\":") || !Count(count) || !Take(",\"results\":[")) return std::nullopt;
    reply.total = static_cast<int32_t>(static_cast<uint32_t>(count));
    // No files: the full reader still has the rest of the text to judge.
    if (reply.total <= 0) return std::nullopt;
    const size_t textSize = end_ - begin_;
    reply.names.Reserve(std::min<size_t>(reply.total, textSize / 16), textSize);
    if (!Take("]}")) {
      do {
        if (!Take("{\"FileName\":\"")) return std::nullopt;
        reply.names.Append();
        // The opening quote's place counts, as the full reader counts it.
        char16_t* const room = reply.names.LastRoom(end_ - p_ + 1);
        const char16_t* const end = String(room);
        if (!end || !Take("}")) return std::nullopt;
        reply.names.KeepLast(end - room);
      } while (Take(","));
      if (!Take("]}")) return std::nullopt;
    }
    if (p_ != end_) return std::nullopt;
    reply.hasFiles = true;
    return reply;
  }

 private:
  template <size_t N>
  bool Take(const char (&literal)[N]) {
    if (static_cast<size_t>(end_ - p_) < N - 1 || std::memcmp(p_, literal, N - 1) != 0) return false;
    p_ += N - 1;
    return true;
  }

  // Digits the full reader takes for an integer of the same value: no sign,
  // no leading zero, too few to overflow.
  bool Count(int64_t& count) {
    const auto digit = [this](const char* q) { return q < end_ && *q >= '0' && *q <= '9'; };
    const char* q = p_;
    for (; q - p_ < 18 && digit(q); ++q) count = count * 10 + (*q - '0');
    if (q == p_ || digit(q) || (*p_ == '0' && q - p_ > 1)) return false;
    p_ = q;
    return true;
  }

  // The string body at p_ decoded at out, which has room for a unit per byte
  // of the text left: so the block copies, which stay within the text, never
  // outrun it. Returns where the decoded units end, past the closing quote;
  // null for whatever the full reader is to judge.
  char16_t* String(char16_t* out) {
    for (;;) {
      if (end_ - p_ >= kBlock) {
        if (!json::scan::CopyToStop<Scan>(p_, out, u'"')) continue;
      } else {
        for (; p_ < end_ && *p_ != '"' && *p_ != '\\' && *p_ != 0; ++p_) *out++ = static_cast<unsigned char>(*p_);
        if (p_ == end_) return nullptr;
      }
      if (*p_ == '"') {
        ++p_;
        return out;
      }
      if (*p_ == 0 || !Escape(*out++)) return nullptr;
    }
  }

  // The escape at p_, as the full reader decodes it.
  bool Escape(char16_t& unit) {
    if (end_ - p_ < 2) return false;
    const unsigned char next = p_[1];
    if (next == 'u') return Hex(unit);
    if (next >= 0x80 || !(unit = json::kShortEscapes[next])) return false;
    p_ += 2;
    return true;
  }

  bool Hex(char16_t& unit) {
    if (end_ - p_ < 6) return false;
    unsigned v = 0;
    for (int i = 2; i < 6; ++i) {
      const int digit = HexDigitValue(static_cast<unsigned char>(p_[i]));
      if (digit < 0) return false;
      v = v * 16 + static_cast<unsigned>(digit);
    }
    unit = static_cast<char16_t>(v);
    p_ += 6;
    return true;
  }

  const char* const begin_;
  const char* p_;
  const char* const end_;
};

}  // namespace

std::optional<SearchReply> ReadCompactReply(std::string_view asciiText) { return CompactReader(asciiText).Read(); }

}  // namespace zelvan
