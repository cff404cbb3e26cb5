// The exports where installations really are: in folders whose names the ANSI
// code page cannot spell, and deeper than the old 260-character limit.
#include <gtest/gtest.h>

#include <string>

#include "contract/search_application.h"
#include "tests/service/launch_record.h"
#include "tests/service/library_copy.h"
#include "tests/support/test_registry.h"
#include "zelvanlib.h"

namespace zelvan::test {
namespace {

TEST(WidePathTest, ApplicationBesideTheLibraryInAForeignFolder) {
  ASSERT_FALSE(AnsiCanSpell(kForeignName)) << "the code page spells the folder: nothing to show";
  const ScratchDir dir;
  const std::wstring folder = dir.MakeDir(kForeignName) + L"\\";
  dir.Copy(BinDir() + "fixture_v1_0_1_235.exe", std::wstring(kForeignName) + L"\\" + Wide(kApplicationFileName));
  const LibraryCopy library(folder);
  const ScopedRegistryValue noInstallation(kInstallKey, kInstallValue, std::nullopt);
  EXPECT_EQ(library.CheckRequirement(), REQ_INSTALLED);
}

TEST(WidePathTest, InstallPathNamingAForeignFolder) {
  const ScratchDir dir;
  const LibraryCopy library(dir);
  dir.MakeDir(kForeignName);
  const std::wstring installed =
      dir.Copy(BinDir() + "fixture_v1_0_1_235.exe", std::wstring(kForeignName) + L"\\search.exe");
  const ScopedRegistryValue installPath(kInstallKey, kInstallValue, installed);
  EXPECT_EQ(library.CheckRequirement(), REQ_INSTALLED);
  EXPECT_EQ(library.LaunchZelvan(), 1);
}

// The library in a folder of some 300 characters with nothing beside it, and
// a zelvan.exe in that folder's parent, where a name cut at 260 characters
// would point: the parent's program is never the application.
TEST(WidePathTest, ALongFolderIsNeverTakenForItsParent) {
  const ScratchDir dir;
  const std::wstring parent(180 - dir.path().size(), L'p');
  const std::wstring deep = parent + L"\\" + std::wstring(120, L'd');
  const std::wstring folder = dir.MakeDir(deep) + L"\\";
  ASSERT_GT(folder.size() + Wide(kLibraryFile).size(), 300u);
  const std::string program = dir.path() + std::string(parent.begin(), parent.end()) + "\\" + kApplicationFileName;
  dir.Copy(BinDir() + "service_recorder.exe", parent + L"\\" + Wide(kApplicationFileName));
  const ScopedRegistryValue noInstallation(kInstallKey, kInstallValue, std::nullopt);
  const LibraryCopy library(folder);

  EXPECT_EQ(library.CheckRequirement(), REQ_NOT_INSTALLED);
  EXPECT_EQ(library.LaunchZelvan(), 0);
  EXPECT_FALSE(WaitForRecord(program, 3000)) << "the parent folder's program was started";
}

}  // namespace
}  // namespace zelvan::test
