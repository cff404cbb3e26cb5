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
class EJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Kind { kNull, kBool, kInt, kDouble, kString, kArray, kObject };

struct Member;

class Value {
 public:
  using Array = std::vector<Value>;
  using Object = std::vector<Member>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(int32_t i) : data_(int64_t{i}) {}
  Value(int64_t i) : data_(i) {}
  Value(double d) : data_(d) {}
  Value(std::u16string s) : data_(std::move(s)) {}
  Value(std::u16string_view s) : data_(std::u16string(s)) {}
  Value(const char16_t* s) : data_(std::u16string(s)) {}
  static Value MakeArray() { return Value(Array{}); }
  static Value MakeObject() { return Value(Object{}); }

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

  friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

 private:
  explicit Value(Array a) : data_(std::move(a)) {}
  explicit Value(Object o) : data_(std::move(o)) {}

  std::variant<std::monostate, bool, int64_t, double, std::u16string, Array, Object> data_;
};

struct Member {
  std::u16string name;
  Value value;
  friend bool operator==(const Member& a, const Member& b) = default;
};

}  // namespace zelvan::json
