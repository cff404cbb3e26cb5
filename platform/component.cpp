#include "platform/component.h"

#include <algorithm>

namespace zelvan {

namespace {

bool IsIdentifier(const std::string& name) {
  auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  if (name.empty() || !letter(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](unsigned char c) { return letter(c) || digit(c); });
}

bool SameText(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

}  // namespace

Component::Component(Component* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

Component::~Component() {
  // Each owned component takes itself out of the list as it goes.
  while (!components_.empty()) delete components_.back();
  if (owner_) std::erase(owner_->components_, this);
}

void Component::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsIdentifier(name)) throw ComponentError("''" + name + "'' is not a valid component name");
  if (owner_ && !name.empty()) {
    for (const Component* sibling : owner_->components_) {
      if (sibling != this && SameText(sibling->name_, name)) {
        throw ComponentError("A component named " + name + " already exists");
      }
    }
  }
  name_ = name;
}

}  // namespace zelvan
