// Hosts that read the two booleans as a 32-bit BOOL (the default marshalling
// of several languages) must see exactly 0 or 1 in the whole return register,
// also when the system call behind the answer returns some other nonzero
// value for true. The requirement check's code is a whole int anyway, and its
// tests read it so.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/search_application.h"
#include "tests/service/launch_record.h"
#include "tests/service/library_copy.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_registry.h"

namespace zelvan::test {
namespace {

decltype(&IsWindow) realIsWindow = nullptr;

// True as Windows may say it: nonzero, with nothing in the low byte.
BOOL WINAPI IsWindowWithWideTrue(HWND window) { return realIsWindow(window) ? 0x100 : FALSE; }

TEST(WholeResultTest, IsZelvanRunningIsZeroOrOne) {
  const ScratchDir dir;
  const LibraryCopy library(dir);
  for (const bool wideTrue : {false, true}) {
    std::optional<ImportPatch> patch;
    if (wideTrue) {
      patch.emplace(library.module(), "user32.dll", "IsWindow", reinterpret_cast<void*>(&IsWindowWithWideTrue));
      realIsWindow = patch->original<decltype(&IsWindow)>();
    }
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(library.WholeResult("IsZelvanRunning"), 0u) << wideTrue;
      {
        const TopLevelWindow marker("STATIC", kRunningMarkerTitle);
        EXPECT_EQ(library.WholeResult("IsZelvanRunning"), 1u) << wideTrue;
      }
    }
  }
}

TEST(WholeResultTest, LaunchZelvanIsZeroOrOne) {
  const ScratchDir dir;
  const LibraryCopy library(dir);
  const ScopedRegistryValue noInstallPath(kInstallKey, kInstallValue, std::nullopt);
  for (int round = 0; round < 2; ++round) {
    const std::string beside = dir.path() + kApplicationFileName;
    DeleteFileA(beside.c_str());
    DeleteFileA(RecordPath(beside).c_str());
    EXPECT_EQ(library.WholeResult("LaunchZelvan"), 0u);
    dir.Copy(BinDir() + "service_recorder.exe", kApplicationFileName);
    EXPECT_EQ(library.WholeResult("LaunchZelvan"), 1u);
    const auto record = WaitForRecord(beside, 20000);
    ASSERT_TRUE(record) << "the launch did not happen";
    WaitForExit(*record);
  }
}

}  // namespace
}  // namespace zelvan::test
