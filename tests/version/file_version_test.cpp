#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include "version/file_version.h"

namespace zelvan {
namespace {

const char kFormat[] = "%d.%d.%d.%d";

TEST(FileVersionTextTest, ReadsEachFixture) {
  const struct {
    const char* file;
    const char* version;
  } fixtures[] = {{"fixture_v1_0_1_235.exe", "1.0.1.235"},
                  {"fixture_v1_0_1_234.exe", "1.0.1.234"},
                  {"fixture_v1_0_2_0.exe", "1.0.2.0"},
                  {"fixture_v65535_0_0_1.exe", "65535.0.0.1"}};
  for (const auto& f : fixtures) {
    EXPECT_EQ(GetFileVersionText(test::BinDir() + f.file, kFormat), f.version) << f.file;
  }
}

TEST(FileVersionTextTest, EmptyWithoutVersionBlock) {
  EXPECT_EQ(GetFileVersionText(test::BinDir() + "fixture_unversioned.exe", kFormat), "");
}

TEST(FileVersionTextTest, EmptyForMissingFile) {
  EXPECT_EQ(GetFileVersionText(test::BinDir() + "no_such_file.exe", kFormat), "");
}

TEST(FileVersionTextTest, EmptyNameMeansOwnModule) {
  // This program carries file version 7.6.5.4 and links the unit statically.
  EXPECT_EQ(GetFileVersionText("", kFormat), "7.6.5.4");
}

TEST(FileVersionTextTest, FormatTakesNumbersInOrder) {
  EXPECT_EQ(GetFileVersionText("", "v%d-%d (%d/%d) %x"), "v7-6 (5/4) %x");
}

}  // namespace
}  // namespace zelvan
