// The lenient reader: one pass over UTF-16 text, or over ASCII bytes taken as
// the UTF-16 code units of the same values, handing events to a sink.
// Besides standard JSON it takes comments (both forms) between tokens,
// single-quoted strings, unquoted member names (everything from the first
// character that is no blank or comment up to the colon, as it stands; a name
// that runs into the end of the text rejects it), a comma before a closing
// bracket or brace, and bare words, read as strings up to a
// comma, a closing bracket or brace, a comment or the end, their trailing
// blanks removed. true, false and null count only in lower case, and only as
// whole words (so do numbers: 12ab is a bare word). The text ends at its first
// zero character, reading stops after the first complete value, and empty or
// blank text reads as the empty string.
//
// A Sink has: Null(), Bool(bool), Number(const Number&), String(view),
// BeginArray(), EndArray(), BeginObject(), Key(view), EndObject(). Views are
// UTF-16 whatever the text's form and stay valid only until the next event.
//
// Nesting is tracked in a fixed stack of kMaxDepth levels (the outermost value
// is level 1; a value at any deeper level rejects the text), so hostile input
// can neither recurse nor allocate its way out of bounds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/number.h"
#include "json/value.h"
#include "platform/integer_text.h"

namespace zelvan::json {

constexpr int kMaxDepth = 32;

// Char is char16_t, or char for text known to be ASCII.
template <class Sink, class Char = char16_t>
class Reader {
 public:
  Reader(std::basic_string_view<Char> text, Sink& sink)
      : begin_(text.data()), p_(begin_), end_(begin_ + text.size()), sink_(sink) {}

  void Run() {
    SkipBlanksAndComments();
    if (Cur() == 0) return sink_.String({});
    char16_t closers[kMaxDepth];
    int depth = 0;
    for (;;) {
      // A value starts here, at level depth + 1.
      if (depth == kMaxDepth) Fail("value nested more than 32 levels deep");
      const char16_t c = Cur();
      if (c == u'{' || c == u'[') {
        ++p_;
        const char16_t closer = c == u'{' ? u'}' : u']';
        closer == u'}' ? sink_.BeginObject() : sink_.BeginArray();
        SkipBlanksAndComments();
        if (Cur() != closer) {
          closers[depth++] = closer;
          if (closer == u'}') ReadKey();
          continue;
        }
        ++p_;
        closer == u'}' ? sink_.EndObject() : sink_.EndArray();
      } else {
        ReadScalar(c);
      }
      // The value is complete: close what ends with it, or find the next one.
      for (;;) {
        if (depth == 0) return FinishTop();
        SkipBlanksAndComments();
        const char16_t closer = closers[depth - 1];
        char16_t next = Cur();
        if (next == u',') {
          ++p_;
          SkipBlanksAndComments();
          next = Cur();
          if (next != closer) {
            if (closer == u'}') ReadKey();
            break;
          }
        }
        if (next != closer) Fail(closer == u'}' ? "',' or '}' expected" : "',' or ']' expected");
        ++p_;
        --depth;
        closer == u'}' ? sink_.EndObject() : sink_.EndArray();
      }
    }
  }

 private:
  static char16_t Unit(Char c) { return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c)); }
  static bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
  static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

  // The character at q, with 0 standing for the end of the text.
  char16_t At(const Char* q) const { return q < end_ ? Unit(*q) : 0; }
  char16_t Cur() const { return At(p_); }
  bool IsCommentStart(const Char* q) const { return At(q) == u'/' && (At(q + 1) == u'/' || At(q + 1) == u'*'); }
  // Where a word (number, literal, bare word, unquoted name) may end.
  bool IsWordEnd(const Char* q) const {
    const char16_t c = At(q);
    return c == 0 || c == u',' || c == u']' || c == u'}' || IsCommentStart(q);
  }
  // Where a number or literal may end: a word end or a blank.
  bool IsTokenEnd(const Char* q) const { return IsWordEnd(q) || IsBlank(At(q)); }

  [[noreturn]] void Fail(const char* what) const {
    throw JsonError(std::string("JSON: ") + what + " at character " + std::to_string(p_ - begin_));
  }

  void SkipBlanksAndComments() {
    for (;;) {
      while (p_ < end_ && IsBlank(Unit(*p_))) ++p_;
      if (!IsCommentStart(p_)) return;
      const bool line = p_[1] == u'/';
      p_ += 2;
      if (line) {
        while (p_ < end_ && Unit(*p_) != u'\n' && Unit(*p_) != u'\r' && *p_ != 0) ++p_;
      } else {
        // An unclosed block comment runs to the end of the text.
        while (p_ < end_ && *p_ != 0 && !(Unit(*p_) == u'*' && At(p_ + 1) == u'/')) ++p_;
        if (Cur() == u'*') p_ += 2;
      }
    }
  }

  void FinishTop() {
    SkipBlanksAndComments();
    if (Cur() == u'/') Fail("stray '/' after the value");
  }

  void ReadScalar(char16_t c) {
    switch (c) {
      case u'"':
      case u'\'':
        return sink_.String(ReadQuoted());
      case 0:
        Fail("text ends where a value is expected");
      case u',':
      case u':':
      case u']':
      case u'}':
        Fail("value expected");
      case u't':
        if (ReadLiteral(u"true")) return sink_.Bool(true);
        break;
      case u'f':
        if (ReadLiteral(u"false")) return sink_.Bool(false);
        break;
      case u'n':
        if (ReadLiteral(u"null")) return sink_.Null();
        break;
      default:
        if ((c == u'-' || IsDigit(c)) && ReadNumber()) return;
    }
    sink_.String(ReadWord());
  }

  bool ReadLiteral(std::u16string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || !std::equal(word.begin(), word.end(), p_) ||
        !IsTokenEnd(p_ + word.size()))
      return false;
    p_ += word.size();
    return true;
  }

  // Standard number syntax as a whole word; false leaves it to ReadWord.
  bool ReadNumber() {
    const Char* q = p_;
    if (*q == u'-') ++q;
    if (At(q) == u'0') {
      ++q;
    } else if (IsDigit(At(q))) {
      while (IsDigit(At(q))) ++q;
    } else {
      return false;
    }
    if (At(q) == u'.') {
      if (!IsDigit(At(++q))) return false;
      while (IsDigit(At(q))) ++q;
    }
    if (At(q) == u'e' || At(q) == u'E') {
      ++q;
      if (At(q) == u'+' || At(q) == u'-') ++q;
      if (!IsDigit(At(q))) return false;
      while (IsDigit(At(q))) ++q;
    }
    if (!IsTokenEnd(q)) return false;
    sink_.Number(NumberFromToken(Wide(p_, q - p_)));
    p_ = q;
    return true;
  }

  // A bare word: up to a comma, closing bracket or brace, comment or the end.
  std::u16string_view ReadWord() {
    const Char* start = p_;
    while (!IsWordEnd(p_)) ++p_;
    const Char* last = p_;
    while (last > start && IsBlank(Unit(last[-1]))) --last;
    return Wide(start, last - start);
  }

  void ReadKey() {
    std::u16string_view name;
    const char16_t c = Cur();
    if (c == u'"' || c == u'\'') {
      name = ReadQuoted();
      SkipBlanksAndComments();
      if (Cur() != u':') Fail("member name without a colon");
    } else {
      // Everything up to the colon, blanks, brackets and commas included.
      const Char* start = p_;
      for (; Cur() != u':'; ++p_) {
        if (Cur() == 0) Fail("member name without a colon");
      }
      name = Wide(start, p_ - start);
    }
    ++p_;
    SkipBlanksAndComments();
    sink_.Key(name);
  }

  // A string in double or single quotes. Without escapes the result is a view
  // of the text itself; otherwise it is decoded into scratch_, which keeps its
  // size between strings so that decoding only writes.
  std::u16string_view ReadQuoted() {
    const char16_t quote = *p_++;
    const Char* start = p_;
    ScanPlain(quote);
    if (Cur() == quote) {
      const std::u16string_view plain = Wide(start, p_ - start);
      ++p_;
      return plain;
    }
    // Find the end first: the decoded text is no longer than the raw one.
    while (Cur() != quote) {
      if (Cur() == 0 || At(p_ + 1) == 0) Fail("string left open");
      p_ += 2;
      ScanPlain(quote);
    }
    const Char* const end = p_++;
    if (scratch_.size() < static_cast<size_t>(end - start)) scratch_.resize(end - start);
    char16_t* out = scratch_.data();
    for (const Char* q = start; q < end; ++q) {
      const Char* run = q;
      q = FindAny(q, end, u'\\', u'\\', u'\\');
      out = std::transform(run, q, out, Unit);
      if (q == end) break;
      switch (*++q) {
        case u'b':
          *out++ = u'\b';
          break;
        case u'f':
          *out++ = u'\f';
          break;
        case u'n':
          *out++ = u'\n';
          break;
        case u'r':
          *out++ = u'\r';
          break;
        case u't':
          *out++ = u'\t';
          break;
        case u'u':
          *out++ = ReadHex4(q, end);
          q += 4;
          break;
        case u'"':
        case u'\'':
        case u'\\':
        case u'/':
          *out++ = *q;
          break;
        default:
          p_ = q;
          Fail("unknown escape");
      }
    }
    return std::u16string_view(scratch_.data(), out - scratch_.data());
  }

  // [start, start + n) as UTF-16: the text itself, or for ASCII bytes their
  // widened copy in scratch_.
  std::u16string_view Wide(const Char* start, size_t n) {
    if constexpr (std::is_same_v<Char, char16_t>) {
      return std::u16string_view(start, n);
    } else {
      if (scratch_.size() < n) scratch_.resize(n);
      std::transform(start, start + n, scratch_.data(), Unit);
      return std::u16string_view(scratch_.data(), n);
    }
  }

  void ScanPlain(char16_t quote) { p_ = FindAny(p_, end_, quote, u'\\', 0); }

  // The first of [p, end) equal to a, b or c, else end. Eight bytes of code
  // units at a time: a lane of x is zero exactly when (x - 1) & ~x has its
  // top bit set.
  static const Char* FindAny(const Char* p, const Char* end, char16_t a, char16_t b, char16_t c) {
    constexpr int kLanes = 8 / sizeof(Char);
    constexpr uint64_t kOnes = ~uint64_t{0} / static_cast<std::make_unsigned_t<Char>>(~0u);
    constexpr uint64_t kTops = kOnes << (8 * sizeof(Char) - 1);
    const uint64_t as = a * kOnes, bs = b * kOnes, cs = c * kOnes;
    const auto anyZero = [](uint64_t x) { return (x - kOnes) & ~x & kTops; };
    for (; end - p >= kLanes; p += kLanes) {
      uint64_t v;
      std::memcpy(&v, p, sizeof v);
      if (anyZero(v ^ as) | anyZero(v ^ bs) | anyZero(v ^ cs)) break;
    }
    while (p < end && Unit(*p) != a && Unit(*p) != b && Unit(*p) != c) ++p;
    return p;
  }

  // The four hex digits after the u of a \u escape at q, within [q, end).
  char16_t ReadHex4(const Char* q, const Char* end) {
    unsigned v = 0;
    for (int i = 1; i <= 4; ++i) {
      const int digit = i < end - q ? HexDigitValue(Unit(q[i])) : -1;
      if (digit < 0) {
        p_ = q;
        Fail("\\u needs four hexadecimal digits");
      }
      v = v * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<char16_t>(v);
  }

  const Char* const begin_;
  const Char* p_;
  const Char* const end_;
  Sink& sink_;
  std::u16string scratch_;
};

}  // namespace zelvan::json
