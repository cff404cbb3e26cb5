#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_paths.h"
#include "version/file_version.h"

namespace zelvan {
namespace {

const char kFormat[] = "%d.%d.%d.%d";

struct VersionCase {
  const char* label;
  const char* file;  // beside the test; empty: the name "" itself
  const char* format;
  const char* text;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.label; }

class FileVersionTextTest : public testing::TestWithParam<VersionCase> {};

TEST_P(FileVersionTextTest, Reads) {
  const VersionCase& c = GetParam();
  const std::string file = *c.file ? test::BinDir() + c.file : std::string();
  EXPECT_EQ(GetFileVersionText(test::Wide(file), c.format), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileVersionTextTest,
    testing::Values(VersionCase{"Fixture1_0_1_235", "fixture_v1_0_1_235.exe", kFormat, "1.0.1.235"},
                    VersionCase{"Fixture1_0_1_234", "fixture_v1_0_1_234.exe", kFormat, "1.0.1.234"},
                    VersionCase{"Fixture1_0_2_0", "fixture_v1_0_2_0.exe", kFormat, "1.0.2.0"},
                    VersionCase{"Fixture65535_0_0_1", "fixture_v65535_0_0_1.exe", kFormat, "65535.0.0.1"},
                    VersionCase{"NoVersionBlock", "fixture_unversioned.exe", kFormat, ""},
                    VersionCase{"MissingFile", "no_such_file.exe", kFormat, ""},
                    // This program carries file version 7.6.5.4 and links the unit statically.
                    VersionCase{"EmptyNameMeansOwnModule", "", kFormat, "7.6.5.4"},
                    VersionCase{"FormatTakesNumbersInOrder", "", "v%d-%d (%d/%d) %x", "v7-6 (5/4) %x"}),
    [](const testing::TestParamInfo<VersionCase>& test) { return test.param.label; });

}  // namespace
}  // namespace zelvan
