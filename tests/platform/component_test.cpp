#include <gtest/gtest.h>

#include "platform/component.h"

namespace zelvan::test {
namespace {

struct Naming {
  const char* name;
  const char* error;  // null: accepted
};

class ComponentNameTest : public testing::TestWithParam<Naming> {};

TEST_P(ComponentNameTest, AcceptsIdentifiersAndTheEmptyName) {
  Component owner(nullptr);
  auto* sibling = new Component(&owner);
  sibling->SetName("Taken_1");
  auto* component = new Component(&owner);
  component->SetName("Old");
  if (GetParam().error) {
    try {
      component->SetName(GetParam().name);
      FAIL() << "accepted";
    } catch (const ComponentError& e) {
      EXPECT_STREQ(e.what(), GetParam().error);
    }
    EXPECT_EQ(component->Name(), "Old");
  } else {
    component->SetName(GetParam().name);
    EXPECT_EQ(component->Name(), GetParam().name);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ComponentNameTest,
                         testing::Values(Naming{"T1234567890", nullptr}, Naming{"_a9", nullptr}, Naming{"", nullptr},
                                         Naming{"Old", nullptr}, Naming{"OLD", nullptr},  // its own name, other case
                                         Naming{"9T", "''9T'' is not a valid component name"},
                                         Naming{"a-b", "''a-b'' is not a valid component name"},
                                         Naming{"a b", "''a b'' is not a valid component name"},
                                         Naming{"\xe9t\xe9", "''\xe9t\xe9'' is not a valid component name"},
                                         Naming{"taken_1", "A component named taken_1 already exists"},
                                         Naming{"9taken_1", "''9taken_1'' is not a valid component name"}));

TEST(ComponentTest, NamesNeedNotBeUniqueWithoutACommonOwner) {
  Component first(nullptr), second(nullptr);
  first.SetName("Same");
  second.SetName("Same");
  EXPECT_EQ(second.Name(), "Same");
  Component owner(nullptr);
  auto* a = new Component(&owner);
  auto* b = new Component(&owner);
  a->SetName("");
  b->SetName("");
  EXPECT_EQ(b->Name(), "");
}

struct Tracked : Component {
  Tracked(Component* owner, int& alive) : Component(owner), alive_(alive) { ++alive_; }
  ~Tracked() override { --alive_; }
  int& alive_;
};

TEST(ComponentTest, OwnerDestroysWhatItStillOwns) {
  int alive = 0;
  auto* owner = new Component(nullptr);
  auto* early = new Tracked(owner, alive);
  new Tracked(owner, alive);
  auto* nested = new Tracked(owner, alive);
  new Tracked(nested, alive);
  ASSERT_EQ(alive, 4);
  delete early;  // leaves its owner's list, so the owner does not free it again
  EXPECT_EQ(owner->Components().size(), 2u);
  delete owner;
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace zelvan::test
