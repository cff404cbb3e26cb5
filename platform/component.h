// Named components with an owner: the owner destroys the components it owns,
// and names are unique among the components of one owner.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace zelvan {

class ComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Component {
 public:
  // With an owner, the component is owned: allocate it with new and let the
  // owner destroy it, or destroy it earlier yourself.
  explicit Component(Component* owner);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Component* Owner() const { return owner_; }
  const std::vector<Component*>& Components() const { return components_; }
  const std::string& Name() const { return name_; }
  // Accepts the empty name and identifiers (ASCII letter or underscore, then
  // letters, digits, underscores) that no other component of the owner uses,
  // ignoring case; otherwise throws ComponentError and keeps the old name.
  virtual void SetName(const std::string& name);

 private:
  Component* owner_;
  std::vector<Component*> components_;
  std::string name_;
};

}  // namespace zelvan
