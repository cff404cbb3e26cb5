// A JSON value: null, boolean, 64-bit integer, floating number, UTF-16
// string, array, or object that keeps its members in the order they came.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelvan::json {

// Raised for text the reader rejects; the message says what and where.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Kind { kNull, kBool, kInt, kDouble, kString, kArray, kObject };

struct Member;

class Value {
 public:
  using Array = std::vector<Value>;
  using Object = std::vector<Member>;

  // Defined below Member, which they need complete.
  Value();
  Value(std::nullptr_t);
  Value(bool b);
  Value(int32_t i);
  Value(int64_t i);
  Value(double d);
  Value(std::u16string s);
  Value(std::u16string_view s);
  Value(const char16_t* s);
  static Value MakeArray();
  static Value MakeObject();

  Kind kind() const { return static_cast<Kind>(data_.index()); }

  // Lenient readings, for values that come from another process:
  // AsBool: a boolean as it is, a number when nonzero, anything else false.
  bool AsBool() const;
  // AsInt64: integers as they are; floating numbers rounded to nearest, ties
  // to even, and 0 when the rounded value lies outside the 64-bit range (or is
  // not a number), so huge or infinite numbers never wrap into a plausible
  // count; true 1, false 0; a string holding an integer (leading spaces,
  // optional sign, decimal digits within the signed range, or hexadecimal
  // digits behind "$", "x" or "0x" within 64 bits read as two's complement)
  // its value; anything else 0.
  int64_t AsInt64() const;
  // AsDouble: either kind of number as a double, anything else 0.
  double AsDouble() const;
  // AsString: the text of a string, empty for any other kind.
  const std::u16string& AsString() const;
  // The elements of an array / the members of an object; empty for other kinds.
  const Array& Items() const;
  const Object& Members() const;

  // The value of the LAST member with this exact name, or null when there is
  // none (or this is not an object).
  const Value* Find(std::u16string_view name) const;

  // Building. Append turns null into an array, Add turns null into an object;
  // on a value of another kind they throw std::logic_error.
  Value& Append(Value v);
  Value& Add(std::u16string name, Value v);

  friend bool operator==(const Value& a, const Value& b);

 private:
  explicit Value(Array a);
  explicit Value(Object o);

  std::variant<std::monostate, bool, int64_t, double, std::u16string, Array, Object> data_;
};

struct Member {
  std::u16string name;
  Value value;
  friend bool operator==(const Member& a, const Member& b) = default;
};

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : data_(b) {}
inline Value::Value(int32_t i) : data_(int64_t{i}) {}
inline Value::Value(int64_t i) : data_(i) {}
inline Value::Value(double d) : data_(d) {}
inline Value::Value(std::u16string s) : data_(std::move(s)) {}
inline Value::Value(std::u16string_view s) : data_(std::u16string(s)) {}
inline Value::Value(const char16_t* s) : data_(std::u16string(s)) {}
inline Value::Value(Array a) : data_(std::move(a)) {}
inline Value::Value(Object o) : data_(std::move(o)) {}
inline Value Value::MakeArray() { return Value(Array{}); }
inline Value Value::MakeObject() { return Value(Object{}); }
inline bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

}  // namespace zelvan::json
