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
// A Sink that keeps string values may also have StringRoom(n): a place with
// room for n units where the string value about to be read is decoded, the
// view that String then gets lying at its start (nullptr: no such place for
// this value). The string is then written once, where it stays.
//
// Nesting is tracked in a fixed stack of kMaxDepth levels (the outermost value
// is level 1; a value at any deeper level rejects the text), so hostile input
// can neither recurse nor allocate its way out of bounds.
//
// Runs of blanks, comments and string bodies are scanned a block at a time
// with Scan (json/scan.h); scan::Plain gives the same reading unit by unit.
// The steps taken for every token are forced inline into Run (and so are a
// sink's hot events, where it marks them): a call there cost about as much as
// the step's own work, and the compiler's size rules kept them out of line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/escapes.h"
#include "json/number.h"
#include "json/scan.h"
#include "json/value.h"
#include "platform/integer_text.h"

namespace zelvan::json {

constexpr int kMaxDepth = 32;

// Char is char16_t, or char for text known to be ASCII.
template <class Sink, class Char = char16_t, class Scan = scan::Fast>
class Reader {
 public:
  Reader(std::basic_string_view<Char> text, Sink& sink)
      : begin_(text.data()), p_(begin_), end_(begin_ + text.size()), sink_(sink) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void Run() {
    SkipBlanksAndComments();
    if (Cur() == 0) return sink_.String({});
    char16_t closers[kMaxDepth];
    int depth = 0;
    for (;;) {
      // A value starts here, at level depth + 1.
      if (depth == kMaxDepth) FailTooDeep();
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
  static constexpr int kBlock = scan::kBlock<Char>;
  static constexpr uint32_t kWholeBlock = (uint32_t{1} << kBlock) - 1;

  static char16_t Unit(Char c) { return scan::Unit(c); }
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
  [[noreturn]] void FailTooDeep() const {
    Fail(("value nested more than " + std::to_string(kMaxDepth) + " levels deep").c_str());
  }

  // Inline where a token follows at once, as it does in compact text.
  [[gnu::always_inline]] void SkipBlanksAndComments() {
    const char16_t c = Cur();
    if (c > u' ' && c != u'/') return;
    SkipBlanksAndCommentsHere();
  }

  void SkipBlanksAndCommentsHere() {
    for (;;) {
      SkipBlanks();
      if (!IsCommentStart(p_)) return;
      const bool line = p_[1] == u'/';
      p_ += 2;
      if (line) {
        p_ = FindAny(p_, u'\n', u'\r', 0);
      } else {
        // An unclosed block comment runs to the end of the text.
        for (p_ = FindAny(p_, u'*', 0, 0); Cur() == u'*' && At(p_ + 1) != u'/';) p_ = FindAny(p_ + 1, u'*', 0, 0);
        if (Cur() == u'*') p_ += 2;
      }
    }
  }

  // Compact text has no blanks between tokens; indented text has runs of them.
  void SkipBlanks() {
    if (!IsBlank(Cur())) return;
    for (++p_; end_ - p_ >= kBlock; p_ += kBlock) {
      const uint32_t blanks = Scan::Match(p_, u' ', u'\t', u'\n', u'\r');
      if (blanks != kWholeBlock) return void(p_ += scan::First(~blanks));
    }
    while (p_ < end_ && IsBlank(Unit(*p_))) ++p_;
  }

  void FinishTop() {
    SkipBlanksAndComments();
    if (Cur() == u'/') Fail("stray '/' after the value");
  }

  [[gnu::always_inline]] void ReadScalar(char16_t c) {
    switch (c) {
      case u'"':
      case u'\'':
        return sink_.String(ReadStringValue());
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

  [[gnu::always_inline]] void ReadKey() {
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

  // A string value: decoded where the sink keeps it when it offers a place
  // (StringRoom), else into scratch_.
  [[gnu::always_inline]] std::u16string_view ReadStringValue() {
    if constexpr (requires { sink_.StringRoom(size_t{}); }) {
      if (char16_t* const room = sink_.StringRoom(end_ - p_)) {
        return *p_ == u'"' ? ReadQuoted<u'"', true>(room) : ReadQuoted<u'\'', true>(room);
      }
    }
    return ReadQuoted();
  }

  [[gnu::always_inline]] std::u16string_view ReadQuoted() {
    return *p_ == u'"' ? ReadQuoted<u'"', false>(scratch_) : ReadQuoted<u'\'', false>(scratch_);
  }

  // A string in double or single quotes, decoded at begin in one pass, a
  // block at a time: each block is copied whole, and the string goes on from
  // its first stop (quote, backslash, zero). kSized: begin has room for as
  // many units as the text has after the opening quote, which the copies
  // never outrun (each unit of the string takes at least one of the text,
  // and a block is copied only where it lies in the text); otherwise begin is
  // scratch_, which grows as the string needs.
  template <char16_t kQuote, bool kSized>
  [[gnu::always_inline]] std::u16string_view ReadQuoted(char16_t* const begin) {
    const Char* p = p_ + 1;
    char16_t* out = begin;
    for (;;) {
      if (end_ - p >= kBlock) {
        if constexpr (!kSized) out = Room(out, kBlock);
        if (!scan::CopyToStop<Scan>(p, out, kQuote)) continue;
      } else {
        for (; p < end_ && !IsStringStop<kQuote>(Unit(*p)); ++p) {
          if constexpr (!kSized) out = Room(out, 1);
          *out++ = Unit(*p);
        }
      }
      const char16_t c = p < end_ ? Unit(*p) : 0;
      if (c == kQuote) {
        p_ = p + 1;
        const char16_t* const text = kSized ? begin : scratch_;
        return std::u16string_view(text, out - text);
      }
      if (c == 0) {
        p_ = p;
        Fail("string left open");
      }
      if constexpr (!kSized) out = Room(out, 1);
      p = Escape(p, out, kQuote);
    }
  }

  // The escape whose backslash is at q, decoded at out (which has room for a
  // unit); returns where the string goes on. The two-character escapes go by
  // table; the rest (\u, and the faults) are left to ReadEscape.
  [[gnu::always_inline]] const Char* Escape(const Char* q, char16_t*& out, char16_t quote) {
    const char16_t next = At(q + 1);
    if (const char16_t decoded = next < 0x80 ? kShortEscapes[next] : 0) {
      *out++ = decoded;
      return q + 2;
    }
    p_ = q;
    *out++ = ReadEscape(quote);
    return p_;
  }

  template <char16_t kQuote>
  static bool IsStringStop(char16_t c) {
    return c == kQuote || c == u'\\' || c == 0;
  }

  // The escape whose backslash is at p_, other than those of kShortEscapes;
  // p_ moves past it.
  char16_t ReadEscape(char16_t quote) {
    if (At(p_ + 1) == 0) Fail("string left open");
    if (At(p_ + 1) != u'u') FailInEscape(quote, "unknown escape");
    unsigned v = 0;
    for (int i = 2; i < 6; ++i) {
      const int digit = HexDigitValue(At(p_ + i));
      if (digit < 0) FailInEscape(quote, "\\u needs four hexadecimal digits");
      v = v * 16 + static_cast<unsigned>(digit);
    }
    p_ += 6;
    return static_cast<char16_t>(v);
  }

  // A string that does not close is reported as left open, whatever escapes
  // it holds: from the faulty escape at p_ on, each backslash passes over the
  // character after it, up to the closing quote. Otherwise the escape is.
  [[noreturn]] void FailInEscape(char16_t quote, const char* what) {
    const Char* const escape = p_;
    while (Cur() != quote) {
      if (Cur() == 0 || At(p_ + 1) == 0) Fail("string left open");
      p_ = FindAny(p_ + 2, quote, u'\\', 0);
    }
    p_ = escape + 1;
    Fail(what);
  }

  // [start, start + n) as UTF-16: the text itself, or for ASCII bytes their
  // widened copy in scratch_.
  std::u16string_view Wide(const Char* start, size_t n) {
    if constexpr (std::is_same_v<Char, char16_t>) {
      return std::u16string_view(start, n);
    } else {
      std::transform(start, start + n, Room(scratch_, n), Unit);
      return std::u16string_view(scratch_, n);
    }
  }

  // The first of [p, end_) equal to a, b or c, else end_.
  const Char* FindAny(const Char* p, char16_t a, char16_t b, char16_t c) const {
    for (; end_ - p >= kBlock; p += kBlock) {
      if (const uint32_t found = Scan::Match(p, a, b, c, c)) return p + scan::First(found);
    }
    while (p < end_ && Unit(*p) != a && Unit(*p) != b && Unit(*p) != c) ++p;
    return p;
  }

  // Room for n more units at out, a position in scratch_; returns out, moved
  // with scratch_ when that had to grow. The longest string so far sets its
  // size, so most strings are decoded without allocating.
  [[gnu::always_inline]] char16_t* Room(char16_t* out, size_t n) {
    return scratchSize_ - (out - scratch_) >= n ? out : Grow(out, n);
  }

  [[gnu::noinline]] char16_t* Grow(char16_t* out, size_t n) {
    const size_t used = out - scratch_;
    const size_t size = std::max(2 * scratchSize_, used + n);
    auto grown = std::make_unique_for_overwrite<char16_t[]>(size);
    std::copy(scratch_, out, grown.get());
    heapScratch_ = std::move(grown);
    scratch_ = heapScratch_.get();
    scratchSize_ = size;
    return scratch_ + used;
  }

  const Char* const begin_;
  const Char* p_;
  const Char* const end_;
  Sink& sink_;
  char16_t localScratch_[256];
  std::unique_ptr<char16_t[]> heapScratch_;
  char16_t* scratch_ = localScratch_;
  size_t scratchSize_ = std::size(localScratch_);
};

}  // namespace zelvan::json
