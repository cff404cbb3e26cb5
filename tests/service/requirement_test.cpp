// CheckRequirement of a copy of the DLL, its code read as the whole int a
// host gets.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "tests/service/library_copy.h"
#include "tests/support/test_registry.h"
#include "zelvanlib.h"

namespace zelvan::test {
namespace {

// What the registry names: a fixture program, or one of these.
constexpr char kNoValue[] = "<no value>";
constexpr char kEmpty[] = "<empty>";
constexpr char kDirectory[] = "<directory>";
constexpr char kMissing[] = "<missing>";

struct InstalledCase {
  const char* name;
  const char* beside;  // beside the library as zelvan.exe: null for nothing, a fixture or kDirectory
  const char* registered;
  DWORD type;
  int expected;
};

// Not running: the executable LaunchZelvan would start decides, zelvan.exe
// beside the library when it is a file, else the registered one.
class NotRunningTest : public testing::TestWithParam<InstalledCase> {};

TEST_P(NotRunningTest, JudgesTheExecutableALaunchWouldStart) {
  const InstalledCase& c = GetParam();
  const ScratchDir dir;
  if (c.beside && std::string(c.beside) == kDirectory) {
    dir.MakeDir(kApplicationFileName);
  } else if (c.beside) {
    dir.Copy(BinDir() + c.beside, kApplicationFileName);
  }
  const LibraryCopy library(dir);
  const std::string registered = c.registered;
  std::optional<std::string> value = BinDir() + registered;
  if (registered == kNoValue) value.reset();
  if (registered == kEmpty) value = "";
  if (registered == kDirectory) value = dir.MakeDir("install");
  if (registered == kMissing) value = dir.path() + "missing.exe";
  const ScopedRegistryValue installPath(kInstallKey, kInstallValue, value, c.type);
  EXPECT_EQ(library.CheckRequirement(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Installations, NotRunningTest,
    testing::Values(
        InstalledCase{"Exactly1_0_1_235", nullptr, "fixture_v1_0_1_235.exe", REG_SZ, REQ_INSTALLED},
        InstalledCase{"Newer1_0_2_0", nullptr, "fixture_v1_0_2_0.exe", REG_SZ, REQ_INSTALLED},
        InstalledCase{"Older1_0_1_234", nullptr, "fixture_v1_0_1_234.exe", REG_SZ, REQ_TOO_OLD},
        InstalledCase{"NoVersionBlock", nullptr, "fixture_unversioned.exe", REG_SZ, REQ_TOO_OLD},
        // Versions compare as signed 64-bit numbers: a major of 32768 or more sorts low.
        InstalledCase{"Major65535SortsLow", nullptr, "fixture_v65535_0_0_1.exe", REG_SZ, REQ_TOO_OLD},
        InstalledCase{"ExpandableValue", nullptr, "fixture_v1_0_1_235.exe", REG_EXPAND_SZ, REQ_NOT_INSTALLED},
        InstalledCase{"NoValue", nullptr, kNoValue, REG_SZ, REQ_NOT_INSTALLED},
        InstalledCase{"EmptyValue", nullptr, kEmpty, REG_SZ, REQ_NOT_INSTALLED},
        InstalledCase{"Directory", nullptr, kDirectory, REG_SZ, REQ_NOT_INSTALLED},
        InstalledCase{"MissingFile", nullptr, kMissing, REG_SZ, REQ_NOT_INSTALLED},
        // The layout the README recommends: the application beside the DLL, nothing registered.
        InstalledCase{"BesideAlone1_0_1_235", "fixture_v1_0_1_235.exe", kNoValue, REG_SZ, REQ_INSTALLED},
        InstalledCase{"BesideAlone1_0_1_234", "fixture_v1_0_1_234.exe", kNoValue, REG_SZ, REQ_TOO_OLD},
        InstalledCase{"BesideAloneUnversioned", "fixture_unversioned.exe", kNoValue, REG_SZ, REQ_TOO_OLD},
        InstalledCase{"BesideWithMissingRegistered", "fixture_v1_0_2_0.exe", kMissing, REG_SZ, REQ_INSTALLED},
        // Beside wins over the registry either way round.
        InstalledCase{"OldBesideNewRegistered", "fixture_v1_0_1_234.exe", "fixture_v1_0_2_0.exe", REG_SZ, REQ_TOO_OLD},
        InstalledCase{"NewBesideOldRegistered", "fixture_v1_0_2_0.exe", "fixture_v1_0_1_234.exe", REG_SZ,
                      REQ_INSTALLED},
        // A directory of that name is no executable: the registered one counts.
        InstalledCase{"DirectoryBesideNewRegistered", kDirectory, "fixture_v1_0_1_235.exe", REG_SZ, REQ_INSTALLED},
        InstalledCase{"DirectoryBesideOldRegistered", kDirectory, "fixture_v1_0_1_234.exe", REG_SZ, REQ_TOO_OLD},
        InstalledCase{"DirectoryBesideNothingRegistered", kDirectory, kNoValue, REG_SZ, REQ_NOT_INSTALLED}),
    [](const auto& test) { return std::string(test.param.name); });

enum class ServiceObject { kNone, kMutex, kEventUnderMutexName };

struct RunningCase {
  const char* name;
  ServiceObject object;
  const char* registered;  // null: no value
  int expected;
};

// Running: only the service mutex counts; the installation is not looked at.
class RunningTest : public testing::TestWithParam<RunningCase> {};

TEST_P(RunningTest, JudgesTheServiceMutex) {
  const RunningCase& c = GetParam();
  const ScratchDir dir;
  const LibraryCopy library(dir);
  const ScopedRegistryValue installPath(
      kInstallKey, kInstallValue, c.registered ? std::optional<std::string>(BinDir() + c.registered) : std::nullopt);
  const TopLevelWindow marker("STATIC", kRunningMarkerTitle);
  UniqueKernelHandle object;
  if (c.object == ServiceObject::kMutex) object.reset(CreateMutexA(nullptr, FALSE, kServiceMutexName));
  // Another kind of object under the name makes the open fail for another
  // reason than absence, as a refused access does.
  if (c.object == ServiceObject::kEventUnderMutexName) {
    object.reset(CreateEventA(nullptr, TRUE, FALSE, kServiceMutexName));
  }
  ASSERT_EQ(c.object == ServiceObject::kNone, !object);
  EXPECT_EQ(library.CheckRequirement(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Services, RunningTest,
    testing::Values(RunningCase{"MutexWithOldInstallation", ServiceObject::kMutex, "fixture_v1_0_1_234.exe", REQ_READY},
                    RunningCase{"MutexWithoutInstallation", ServiceObject::kMutex, nullptr, REQ_READY},
                    RunningCase{"OpenRefused", ServiceObject::kEventUnderMutexName, nullptr, REQ_READY},
                    RunningCase{"NoMutex", ServiceObject::kNone, "fixture_v1_0_1_235.exe", REQ_NO_SERVICE_MUTEX}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zelvan::test
