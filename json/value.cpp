/*
 * Reads and builds the variant behind a value, whose alternative index is cast to Kind, so both
 * lists must keep the same order. Readers fall back to a default on a kind they cannot use, while
 * builders convert null and throw on other mismatches. Find goes through Members, so it needs no
 * kind check.
 */
#include "json/value.h"

#include "json/number.h"

namespace zelvan::json {

bool Value::AsBool() const {
  switch (kind()) {
    case Kind::kBool:
      return std::get<bool>(data_);
    case Kind::kInt:
      return std::get<int64_t>(data_) != 0;
    case Kind::kDouble:
      return std::get<double>(data_) != 0;
    default:
      return false;
  }
}

int64_t Value::AsInt64() const {
  switch (kind()) {
    case Kind::kBool:
      return std::get<bool>(data_) ? 1 : 0;
    case Kind::kInt:
      return std::get<int64_t>(data_);
    case Kind::kDouble:
      return RoundToInt64(std::get<double>(data_));
    case Kind::kString:
      return IntegerTextToInt64(std::get<std::u16string>(data_));
    default:
      return 0;
  }
}

double Value::AsDouble() const {
  if (kind() == Kind::kInt) return static_cast<double>(std::get<int64_t>(data_));
  if (kind() == Kind::kDouble) return std::get<double>(data_);
  return 0;
}

const std::u16string& Value::AsString() const {
  // Static, so the reference returned for other kinds outlives the call.
  static const std::u16string empty;
  const auto* s = std::get_if<std::u16string>(&data_);
  return s ? *s : empty;
}

const Value::Array& Value::Items() const {
  static const Array empty;
  const auto* a = std::get_if<Array>(&data_);
  return a ? *a : empty;
}

const Value::Object& Value::Members() const {
  static const Object empty;
  const auto* o = std::get_if<Object>(&data_);
  return o ? *o : empty;
}

const Value* Value::Find(std::u16string_view name) const {
  const Object& members = Members();
  // Searching from the back lets the latest of several equal names win; Add stores duplicates
  // without looking for them.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

Value& Value::Append(Value v) {
  if (kind() == Kind::kNull) data_ = Array{};
  auto* a = std::get_if<Array>(&data_);
  if (!a) throw std::logic_error("JSON: Append on a value that is not an array");
  return a->emplace_back(std::move(v));
}

Value& Value::Add(std::u16string name, Value v) {
  if (kind() == Kind::kNull) data_ = Object{};
  auto* o = std::get_if<Object>(&data_);
  if (!o) throw std::logic_error("JSON: Add on a value that is not an object");
  // The reference allows filling the new member in place, but a later Add may reallocate the
  // vector and leave it dangling.
  return o->emplace_back(Member{std::move(name), std::move(v)}).value;
}

}  // namespace zelvan::json
