// The lenient reader: one pass over UTF-16 text, handing events to a sink.
// Besides standard JSON it takes comments (both forms) between tokens,
// single-quoted strings, unquoted member names (up to the colon), a comma
// before a closing bracket or brace, and bare words, read as strings up to a
// comma, a closing bracket or brace, a comment or the end, their trailing
// blanks removed. true, false and null count only in lower case, and only as
// whole words (so do numbers: 12ab is a bare word). The text ends at its first
// zero character, reading stops after the first complete value, and empty or
// blank text reads as the empty string.
//
// A Sink has: Null(), Bool(bool), Number(const Number&), String(view),
// BeginArray(), EndArray(), BeginObject(), Key(view), EndObject(). Views
// passed to it stay valid only until its next event.
//
// Nesting is tracked in a fixed stack of kMaxDepth levels (the outermost value
// is level 1; a value at any deeper level rejects the text), so hostile input
// can neither recurse nor allocate its way out of bounds.
#pragma once

#include <string>
#include <string_view>

#include "jsonNumber.h"
#include "jsonValue.h"

namespace zelvan::json {

constexpr int kMaxDepth = 32;

template <class Sink>
class Reader {
 public:
  Reader(std::u16string_view text, Sink& sink)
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
  static bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
  static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

  // The character at q, with 0 standing for the end of the text.
  char16_t At(const char16_t* q) const { return q < end_ ? *q : 0; }
  char16_t Cur() const { return At(p_); }
  bool IsCommentStart(const char16_t* q) const { return At(q) == u'/' && (At(q + 1) == u'/' || At(q + 1) == u'*'); }
  // Where a word (number, literal, bare word, unquoted name) may end.
  bool IsWordEnd(const char16_t* q) const {
    const char16_t c = At(q);
    return c == 0 || c == u',' || c == u']' || c == u'}' || IsCommentStart(q);
  }
  // Where a number or literal may end: a word end or a blank.
  bool IsTokenEnd(const char16_t* q) const { return IsWordEnd(q) || IsBlank(At(q)); }

  [[noreturn]] void Fail(const char* what) const {
    throw EJsonError(std::string("JSON: ") + what + " at character " + std::to_string(p_ - begin_));
  }

  void SkipBlanksAndComments() {
    for (;;) {
      while (p_ < end_ && IsBlank(*p_)) ++p_;
      if (!IsCommentStart(p_)) return;
      const bool line = p_[1] == u'/';
      p_ += 2;
      if (line) {
        while (p_ < end_ && *p_ != u'\n' && *p_ != u'\r' && *p_ != 0) ++p_;
      } else {
        // An unclosed block comment runs to the end of the text.
        while (p_ < end_ && *p_ != 0 && !(*p_ == u'*' && At(p_ + 1) == u'/')) ++p_;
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
    if (static_cast<size_t>(end_ - p_) < word.size() || std::u16string_view(p_, word.size()) != word ||
        !IsTokenEnd(p_ + word.size()))
      return false;
    p_ += word.size();
    return true;
  }

  // Standard number syntax as a whole word; false leaves it to ReadWord.
  bool ReadNumber() {
    const char16_t* q = p_;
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
    sink_.Number(NumberFromToken(std::u16string_view(p_, q - p_)));
    p_ = q;
    return true;
  }

  // A bare word: up to a comma, closing bracket or brace, comment or the end.
  std::u16string_view ReadWord() {
    const char16_t* start = p_;
    while (!IsWordEnd(p_)) ++p_;
    const char16_t* last = p_;
    while (last > start && IsBlank(last[-1])) --last;
    return std::u16string_view(start, last - start);
  }

  void ReadKey() {
    std::u16string_view name;
    const char16_t c = Cur();
    if (c == u'"' || c == u'\'') {
      name = ReadQuoted();
      SkipBlanksAndComments();
      if (Cur() != u':') Fail("member name without a colon");
    } else {
      const char16_t* start = p_;
      for (char16_t d = c; d != u':'; d = Cur()) {
        if (d == 0 || d == u',' || d == u'{' || d == u'}' || d == u'[' || d == u']')
          Fail(p_ == start ? "member name expected" : "member name without a colon");
        ++p_;
      }
      const char16_t* last = p_;
      while (last > start && IsBlank(last[-1])) --last;
      if (last == start) Fail("member name expected");
      name = std::u16string_view(start, last - start);
    }
    ++p_;
    SkipBlanksAndComments();
    sink_.Key(name);
  }

  // A string in double or single quotes. Without escapes the result is a view
  // of the text itself; otherwise it is decoded into scratch_.
  std::u16string_view ReadQuoted() {
    const char16_t quote = *p_++;
    const char16_t* start = p_;
    ScanPlain(quote);
    if (Cur() == quote) return std::u16string_view(start, p_++ - start);
    scratch_.assign(start, p_);
    for (;;) {
      const char16_t c = Cur();
      if (c == quote) {
        ++p_;
        return scratch_;
      }
      if (c == 0) Fail("string left open");
      ++p_;  // the backslash
      switch (const char16_t e = Cur()) {
        case u'"':
        case u'\'':
        case u'\\':
        case u'/':
          scratch_ += e;
          break;
        case u'b':
          scratch_ += u'\b';
          break;
        case u'f':
          scratch_ += u'\f';
          break;
        case u'n':
          scratch_ += u'\n';
          break;
        case u'r':
          scratch_ += u'\r';
          break;
        case u't':
          scratch_ += u'\t';
          break;
        case u'u':
          scratch_ += ReadHex4();
          break;
        default:
          Fail(e == 0 ? "string left open" : "unknown escape");
      }
      ++p_;
      const char16_t* run = p_;
      ScanPlain(quote);
      scratch_.append(run, p_);
    }
  }

  void ScanPlain(char16_t quote) {
    while (p_ < end_) {
      const char16_t c = *p_;
      if (c == quote || c == u'\\' || c == 0) break;
      ++p_;
    }
  }

  // The four hex digits of a \u escape; leaves p_ on the last one.
  char16_t ReadHex4() {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char16_t c = At(++p_);
      unsigned digit;
      if (IsDigit(c)) {
        digit = c - u'0';
      } else if (c >= u'a' && c <= u'f') {
        digit = c - u'a' + 10;
      } else if (c >= u'A' && c <= u'F') {
        digit = c - u'A' + 10;
      } else {
        Fail("\\u needs four hexadecimal digits");
      }
      v = v * 16 + digit;
    }
    return static_cast<char16_t>(v);
  }

  const char16_t* const begin_;
  const char16_t* p_;
  const char16_t* const end_;
  Sink& sink_;
  std::u16string scratch_;
};

}  // namespace zelvan::json
