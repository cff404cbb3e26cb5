// Named components with an owner: the owner destroys the components it owns,
// and names are unique among the components of one owner.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace zelvan {

class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TComponent {
 public:
  // With an owner, the component is owned: allocate it with new and let the
  // owner destroy it, or destroy it earlier yourself.
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  const std::string& Name() const { return name_; }
  // Accepts the empty name and identifiers (ASCII letter or underscore, then
  // letters, digits, underscores) that no other component of the owner uses,
  // ignoring case; otherwise throws EComponentError and keeps the old name.
  virtual void SetName(const std::string& name);

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  std::string name_;
};

}  // namespace zelvan
