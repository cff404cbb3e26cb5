#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "service/install_path.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_registry.h"

namespace zelvan::test {
namespace {

struct ValueCase {
  const char* name;
  std::optional<std::string> data;
  DWORD type;
  std::string expected;
};

class InstallPathTest : public testing::TestWithParam<ValueCase> {};

TEST_P(InstallPathTest, ReadsOnlyPlainStrings) {
  const ValueCase& c = GetParam();
  const ScopedRegistryValue value(kInstallKey, kInstallValue, c.data, c.type);
  EXPECT_EQ(GetInstallPath(), Wide(c.expected));
}

const char kPath[] = "C:\\Program Files\\Search\\zelvan.exe";

INSTANTIATE_TEST_SUITE_P(
    Values, InstallPathTest,
    testing::Values(ValueCase{"String", kPath, REG_SZ, kPath}, ValueCase{"NoValue", std::nullopt, REG_SZ, ""},
                    ValueCase{"EmptyString", "", REG_SZ, ""}, ValueCase{"Expandable", kPath, REG_EXPAND_SZ, ""},
                    ValueCase{"MultiString", std::string(kPath) + '\0', REG_MULTI_SZ, ""},
                    ValueCase{"Binary", kPath, REG_BINARY, ""},
                    ValueCase{"CutAtFirstZero", std::string("C:\\a.exe\0C:\\b.exe", 17), REG_SZ, "C:\\a.exe"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(InstallPathRawTest, ValueWithoutTerminatorIsTakenWhole) {
  const ScopedRegistryValue restore(kInstallKey, kInstallValue, "", REG_SZ);
  UniqueRegistryKey key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, KEY_WRITE, key.put()), ERROR_SUCCESS);
  const std::string bytes = "C:\\x\\zelvan.exe";
  ASSERT_EQ(RegSetValueExA(key.get(), kInstallValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  EXPECT_EQ(GetInstallPath(), Wide(bytes));
}

}  // namespace
}  // namespace zelvan::test
