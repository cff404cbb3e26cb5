#include "json/writer.h"

#include <charconv>
#include <cmath>

namespace zelvan::json {
namespace {

enum class Escapes { kAllButAlnum, kQuoteAndBackslash };

bool IsAsciiAlnum(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

void AppendUnicodeEscape(std::u16string& out, char16_t c) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  out += u"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

void AppendString(std::u16string& out, const std::u16string& s, Escapes escapes) {
  out += u'"';
  for (const char16_t c : s) {
    if (escapes == Escapes::kQuoteAndBackslash) {
      if (c == u'"' || c == u'\\') out += u'\\';
      if (c == 0) {
        AppendUnicodeEscape(out, c);
      } else {
        out += c;
      }
      continue;
    }
    switch (c) {
      case u'"':
      case u'\\':
      case u'/':
        out += u'\\';
        out += c;
        break;
      case u'\b':
        out += u"\\b";
        break;
      case u'\t':
        out += u"\\t";
        break;
      case u'\n':
        out += u"\\n";
        break;
      case u'\f':
        out += u"\\f";
        break;
      case u'\r':
        out += u"\\r";
        break;
      default:
        if (IsAsciiAlnum(c)) {
          out += c;
        } else {
          AppendUnicodeEscape(out, c);
        }
    }
  }
  out += u'"';
}

template <class T>
void AppendNumber(std::u16string& out, T n) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, result.ptr);
}

// Values from the reader are at most kMaxDepth (json/reader.h) levels deep, so
// recursion is bounded for them; values built in code are as deep as their
// builder makes them.
void AppendValue(std::u16string& out, const Value& v, Escapes escapes) {
  switch (v.kind()) {
    case Kind::kNull:
      out += u"null";
      break;
    case Kind::kBool:
      out += v.AsBool() ? u"true" : u"false";
      break;
    case Kind::kInt:
      AppendNumber(out, v.AsInt64());
      break;
    case Kind::kDouble:
      if (!std::isfinite(v.AsDouble())) {
        out += u"null";
      } else if (v.AsDouble() == 0 && std::signbit(v.AsDouble())) {
        out += u"-0.0";  // "-0" would read back as the integer 0
      } else {
        AppendNumber(out, v.AsDouble());
      }
      break;
    case Kind::kString:
      AppendString(out, v.AsString(), escapes);
      break;
    case Kind::kArray: {
      out += u'[';
      const char16_t* separator = u"";
      for (const Value& item : v.Items()) {
        out += separator;
        AppendValue(out, item, escapes);
        separator = u",";
      }
      out += u']';
      break;
    }
    case Kind::kObject: {
      out += u'{';
      const char16_t* separator = u"";
      for (const Member& m : v.Members()) {
        out += separator;
        AppendString(out, m.name, escapes);
        out += u':';
        AppendValue(out, m.value, escapes);
        separator = u",";
      }
      out += u'}';
      break;
    }
  }
}

}  // namespace

std::u16string WriteCompact(const Value& v) {
  std::u16string out;
  AppendValue(out, v, Escapes::kAllButAlnum);
  return out;
}

std::u16string WriteCompactPlain(const Value& v) {
  std::u16string out;
  AppendValue(out, v, Escapes::kQuoteAndBackslash);
  return out;
}

}  // namespace zelvan::json
