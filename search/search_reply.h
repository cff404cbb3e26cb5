// What the application's reply gives a search: the total and the names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvan {

// A reply's names in one buffer, each followed by a zero code unit, so that a
// large reply costs two allocations rather than one per name, and each name
// can be handed on as a zero-terminated text where it lies. The names' first
// units are kept as the array of pointers that the host's callback takes, so
// that the array need not be made again for it.
class NameList {
 public:
  // Moved, never copied: a copy's pointers would have to be made anew. What
  // is moved from is left empty, its sizes with it: they describe the buffer
  // that went.
  NameList() = default;
  NameList(NameList&& other) noexcept { *this = std::move(other); }
  NameList& operator=(NameList&& other) noexcept {
    if (this == &other) return *this;
    chars_ = std::move(other.chars_);
    used_ = std::exchange(other.used_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    names_ = std::move(other.names_);
    other.names_.clear();
    return *this;
  }

  size_t size() const { return names_.size(); }
  std::u16string_view operator[](size_t i) const {
    return std::u16string_view(Terminated(i), End(i) - Terminated(i) - 1);
  }
  const char16_t* Terminated(size_t i) const { return static_cast<const char16_t*>(names_[i]); }
  // Terminated(0), Terminated(1), ... as untyped pointers.
  void** Items() { return names_.data(); }

  void Reserve(size_t names, size_t units) {
    names_.reserve(names);
    if (units > capacity_) Grow(units);
  }
  void Append(std::u16string_view name = {}) {
    names_.push_back(chars_.get() + used_);
    Put(name);
  }
  // Replaces the last name.
  void SetLast(std::u16string_view name) {
    used_ = Terminated(names_.size() - 1) - chars_.get();
    Put(name);
  }
  // Where a replacement of the last name, of at most n units, can be
  // written in place; KeepLast then takes the first units written there.
  [[gnu::always_inline]] char16_t* LastRoom(size_t n) {
    used_ = Terminated(names_.size() - 1) - chars_.get();
    if (capacity_ - used_ <= n) Grow(std::max(2 * capacity_, used_ + n + 1));
    return chars_.get() + used_;
  }
  void KeepLast(size_t units) {
    used_ += units;
    chars_[used_++] = u'\0';
  }
  void Clear() {
    names_.clear();
    used_ = 0;
  }

  std::vector<std::u16string> ToVector() const;
  friend bool operator==(const NameList& a, const NameList& b) { return a.ToVector() == b.ToVector(); }
  friend bool operator==(const NameList& a, const std::vector<std::u16string>& b) { return a.ToVector() == b; }

 private:
  const char16_t* End(size_t i) const { return i + 1 < size() ? Terminated(i + 1) : chars_.get() + used_; }
  // The name and its terminator at used_.
  void Put(std::u16string_view name) {
    if (capacity_ - used_ <= name.size()) Grow(std::max(2 * capacity_, used_ + name.size() + 1));
    std::copy(name.begin(), name.end(), chars_.get() + used_);
    used_ += name.size();
    chars_[used_++] = u'\0';
  }
  // Moves the names, and the pointers to them, to a buffer of capacity units.
  void Grow(size_t capacity);

  // Grown without filling: only [0, used_) is ever read.
  std::unique_ptr<char16_t[]> chars_;
  size_t used_ = 0, capacity_ = 0;
  std::vector<void*> names_;
};

struct SearchReply {
  bool hasFiles = false;  // false: no files at all, and total is 0
  int32_t total = 0;      // the service's total number of matches
  NameList names;         // one per element of "results"; may be empty
};

}  // namespace zelvan
