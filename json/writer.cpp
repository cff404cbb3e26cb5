#include "json/writer.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace zelvan::json {
namespace {

bool IsAsciiAlnum(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The form follows from the text written: std::string for the escaping one,
// which is pure ASCII, std::u16string for the plain one. What is appended
// literally is ASCII in both.
template <class Out>
void AppendAscii(Out& out, std::string_view ascii) {
  out.append(ascii.begin(), ascii.end());
}

template <class Out>
void AppendUnicodeEscape(Out& out, char16_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  AppendAscii(out, "\\u");
  for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<typename Out::value_type>(kHex[(c >> shift) & 0xF]);
}

void AppendString(std::u16string& out, const std::u16string& s) {
  out += u'"';
  for (const char16_t c : s) {
    if (c == u'"' || c == u'\\') out += u'\\';
    if (c == 0) {
      AppendUnicodeEscape(out, c);
    } else {
      out += c;
    }
  }
  out += u'"';
}

void AppendString(std::string& out, const std::u16string& s) {
  out += '"';
  for (const char16_t c : s) {
    switch (c) {
      case u'"':
      case u'\\':
      case u'/':
        out += '\\';
        out += static_cast<char>(c);
        break;
      case u'\b':
        AppendAscii(out, "\\b");
        break;
      case u'\t':
        AppendAscii(out, "\\t");
        break;
      case u'\n':
        AppendAscii(out, "\\n");
        break;
      case u'\f':
        AppendAscii(out, "\\f");
        break;
      case u'\r':
        AppendAscii(out, "\\r");
        break;
      default:
        if (IsAsciiAlnum(c)) {
          out += static_cast<char>(c);
        } else {
          AppendUnicodeEscape(out, c);
        }
    }
  }
  out += '"';
}

template <class Out, class T>
void AppendNumber(Out& out, T n) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  AppendAscii(out, std::string_view(buffer, result.ptr - buffer));
}

// Values from the reader are at most kMaxDepth (json/reader.h) levels deep, so
// recursion is bounded for them; values built in code are as deep as their
// builder makes them.
template <class Out>
void AppendValue(Out& out, const Value& v) {
  switch (v.kind()) {
    case Kind::kNull:
      AppendAscii(out, "null");
      break;
    case Kind::kBool:
      AppendAscii(out, v.AsBool() ? "true" : "false");
      break;
    case Kind::kInt:
      AppendNumber(out, v.AsInt64());
      break;
    case Kind::kDouble:
      if (!std::isfinite(v.AsDouble())) {
        AppendAscii(out, "null");
      } else if (v.AsDouble() == 0 && std::signbit(v.AsDouble())) {
        AppendAscii(out, "-0.0");  // "-0" would read back as the integer 0
      } else {
        AppendNumber(out, v.AsDouble());
      }
      break;
    case Kind::kString:
      AppendString(out, v.AsString());
      break;
    case Kind::kArray: {
      out += '[';
      std::string_view separator;
      for (const Value& item : v.Items()) {
        AppendAscii(out, separator);
        AppendValue(out, item);
        separator = ",";
      }
      out += ']';
      break;
    }
    case Kind::kObject: {
      out += '{';
      std::string_view separator;
      for (const Member& m : v.Members()) {
        AppendAscii(out, separator);
        AppendString(out, m.name);
        out += ':';
        AppendValue(out, m.value);
        separator = ",";
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string WriteCompact(const Value& v) {
  std::string out;
  AppendValue(out, v);
  return out;
}

std::u16string WriteCompactPlain(const Value& v) {
  std::u16string out;
  AppendValue(out, v);
  return out;
}

}  // namespace zelvan::json
