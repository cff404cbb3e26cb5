#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/search_application.h"
#include "service/requirement.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_registry.h"

namespace zelvan::test {
namespace {

struct VersionCase {
  const char* name;
  std::optional<std::string> registered;  // a file in BinDir(), "" for an empty value
  VersionRecord installed;
  const char* met;    // the highest version MeetsVersion accepts
  const char* unmet;  // the lowest one it refuses
};

class InstalledVersionTest : public testing::TestWithParam<VersionCase> {};

// No zelvan.exe lies beside this program, so the registered file counts
// (the exports' tests put one beside a copy of the DLL). This program
// carries a version block of its own (7.6.5.4): an empty or missing path
// must not fall back to it.
TEST_P(InstalledVersionTest, ReadsTheRegisteredFileWhenNothingLiesBeside) {
  const VersionCase& c = GetParam();
  std::optional<std::string> value = c.registered;
  if (value && !value->empty()) value = BinDir() + *value;
  const ScopedRegistryValue installPath(kInstallKey, kInstallValue, value);
  EXPECT_EQ(GetInstalledVersion(), c.installed);
  EXPECT_TRUE(MeetsVersion(c.met));
  EXPECT_FALSE(MeetsVersion(c.unmet));
}

INSTANTIATE_TEST_SUITE_P(
    Installations, InstalledVersionTest,
    testing::Values(VersionCase{"Versioned", "fixture_v1_0_1_235.exe", {1, 0, 1, 235}, "1.0.1.235", "1.0.1.236"},
                    VersionCase{"Unversioned", "fixture_unversioned.exe", {}, "0.0.0.0", "0.0.0.1"},
                    VersionCase{"NoValue", std::nullopt, {}, "0.0.0.0", "0.0.0.1"},
                    VersionCase{"EmptyValue", "", {}, "0.0.0.0", "0.0.0.1"},
                    VersionCase{"MissingFile", "missing.exe", {}, "0.0.0.0", "0.0.0.1"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zelvan::test
