// A reader sink that builds the Value the events describe.
#pragma once

#include <vector>

#include "json/number.h"
#include "json/value.h"

namespace zelvan::json {

class DomBuilder {
 public:
  void Null() { Put(Value()); }
  void Bool(bool b) { Put(Value(b)); }
  void Number(const json::Number& n) { Put(n.integral ? Value(n.i) : Value(n.d)); }
  void String(std::u16string_view s) { Put(Value(s)); }
  void BeginArray() { open_.push_back(&Put(Value::MakeArray())); }
  void BeginObject() { open_.push_back(&Put(Value::MakeObject())); }
  void EndArray() { open_.pop_back(); }
  void EndObject() { open_.pop_back(); }
  void Key(std::u16string_view name) { key_.assign(name); }

  Value Take() { return std::move(root_); }

 private:
  // Containers under construction never move: only the innermost one grows.
  Value& Put(Value v) {
    if (open_.empty()) return root_ = std::move(v);
    Value& parent = *open_.back();
    return parent.kind() == Kind::kArray ? parent.Append(std::move(v)) : parent.Add(std::move(key_), std::move(v));
  }

  Value root_;
  std::vector<Value*> open_;
  std::u16string key_;
};

}  // namespace zelvan::json
