#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ZelvanSDK.h"
#include "handles.h"
#include "test_registry.h"
#include "unitRPCDefine.h"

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
  const ScopedRegistryValue value(INSTALL_KEY, INSTALL_VALUE, c.data, c.type);
  EXPECT_EQ(GetInstallPath(), c.expected);
}

const char kPath[] = "C:\\Program Files\\Search\\zelvan.exe";

INSTANTIATE_TEST_SUITE_P(
    Values, InstallPathTest,
    testing::Values(ValueCase{"String", kPath, REG_SZ, kPath}, ValueCase{"NoValue", std::nullopt, REG_SZ, ""},
                    ValueCase{"EmptyString", "", REG_SZ, ""}, ValueCase{"Expandable", kPath, REG_EXPAND_SZ, ""},
                    ValueCase{"MultiString", std::string(kPath) + '\0', REG_MULTI_SZ, ""},
                    ValueCase{"Binary", kPath, REG_BINARY, ""},
                    ValueCase{"CutAtFirstZero", std::string("C:\\a.exe\0C:\\b.exe", 17), REG_SZ, "C:\\a.exe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallPathRawTest, ValueWithoutTerminatorIsTakenWhole) {
  const ScopedRegistryValue restore(INSTALL_KEY, INSTALL_VALUE, "", REG_SZ);
  UniqueRegistryKey key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, INSTALL_KEY, 0, KEY_WRITE, key.put()), ERROR_SUCCESS);
  const std::string bytes = "C:\\x\\zelvan.exe";
  ASSERT_EQ(RegSetValueExA(key.get(), INSTALL_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  EXPECT_EQ(GetInstallPath(), bytes);
}

}  // namespace
}  // namespace zelvan::test
