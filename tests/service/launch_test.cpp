#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/search_application.h"
#include "tests/service/launch_record.h"
#include "tests/service/library_copy.h"
#include "tests/support/test_registry.h"

namespace zelvan::test {
namespace {

constexpr DWORD kGenerousMs = 20000;

enum class Beside { kNothing, kRecorder, kDirectory, kBroken };
enum class Registered { kNoValue, kRecorder, kRecorderExpandable, kDirectory, kMissingFile };
enum class Started { kNone, kBeside, kRegistered };

struct LaunchCase {
  const char* name;
  Beside beside;
  Registered registered;
  unsigned char result;
  Started started;
};

class LaunchTest : public testing::TestWithParam<LaunchCase> {
 protected:
  LaunchTest() : library_(libraryDir_) {}

  ScratchDir libraryDir_;
  ScratchDir installDir_;
  LibraryCopy library_;
};

TEST_P(LaunchTest, FindsAndStartsTheApplication) {
  const LaunchCase& c = GetParam();
  const std::string recorder = BinDir() + "service_recorder.exe";
  const std::string besidePath = libraryDir_.path() + kApplicationFileName;
  switch (c.beside) {
    case Beside::kNothing:
      break;
    case Beside::kRecorder:
      libraryDir_.Copy(recorder, kApplicationFileName);
      break;
    case Beside::kDirectory:
      libraryDir_.MakeDir(kApplicationFileName);
      break;
    case Beside::kBroken:
      libraryDir_.WriteFile(kApplicationFileName, "not a program");
      break;
  }
  const std::string installFolder = installDir_.MakeDir("Search App") + "\\";
  const std::string installedPath = installDir_.Copy(recorder, "Search App\\search.exe");
  std::optional<std::string> value = installedPath;
  DWORD type = REG_SZ;
  switch (c.registered) {
    case Registered::kNoValue:
      value.reset();
      break;
    case Registered::kRecorder:
      break;
    case Registered::kRecorderExpandable:
      type = REG_EXPAND_SZ;
      break;
    case Registered::kDirectory:
      value = installFolder;
      break;
    case Registered::kMissingFile:
      value = installFolder + "missing.exe";
      break;
  }
  const ScopedRegistryValue installPath(kInstallKey, kInstallValue, value, type);

  EXPECT_EQ(library_.LaunchZelvan(), c.result);

  if (c.started == Started::kNone) return;
  const std::string& startedPath = c.started == Started::kBeside ? besidePath : installedPath;
  const std::string& otherPath = c.started == Started::kBeside ? installedPath : besidePath;
  const auto record = WaitForRecord(startedPath, kGenerousMs);
  ASSERT_TRUE(record) << startedPath << " was not started";
  WaitForExit(*record);
  EXPECT_FALSE(WaitForRecord(otherPath, 0)) << otherPath << " was started too";
  EXPECT_EQ(lstrcmpiA(record->program.c_str(), startedPath.c_str()), 0) << record->program;
  EXPECT_EQ(record->arguments, "-tray");
  const std::string startedDir = startedPath.substr(0, startedPath.find_last_of('\\') + 1);
  EXPECT_EQ(lstrcmpiA(record->workDir.c_str(), startedDir.c_str()), 0) << record->workDir;
  EXPECT_EQ(record->show, SW_SHOWNORMAL);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LaunchTest,
    testing::Values(
        LaunchCase{"BesideWinsOverRegistry", Beside::kRecorder, Registered::kRecorder, 1, Started::kBeside},
        LaunchCase{"BesideAlone", Beside::kRecorder, Registered::kNoValue, 1, Started::kBeside},
        LaunchCase{"RegistryAlone", Beside::kNothing, Registered::kRecorder, 1, Started::kRegistered},
        LaunchCase{"DirectoryBesideIsPassedOver", Beside::kDirectory, Registered::kRecorder, 1, Started::kRegistered},
        LaunchCase{"BrokenExecutableStillCounts", Beside::kBroken, Registered::kNoValue, 1, Started::kNone},
        LaunchCase{"ExpandableValueIsIgnored", Beside::kNothing, Registered::kRecorderExpandable, 0, Started::kNone},
        LaunchCase{"RegistryNamesDirectory", Beside::kNothing, Registered::kDirectory, 0, Started::kNone},
        LaunchCase{"RegistryNamesMissingFile", Beside::kDirectory, Registered::kMissingFile, 0, Started::kNone},
        LaunchCase{"NothingAnywhere", Beside::kNothing, Registered::kNoValue, 0, Started::kNone}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zelvan::test
