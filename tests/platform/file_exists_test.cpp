#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/file_exists.h"
#include "platform/handles.h"
#include "tests/support/test_paths.h"

namespace zelvan::test {
namespace {

TEST(ExistingFileTest, FilesCountDirectoriesAndAbsentPathsDoNot) {
  const ScratchDir dir;
  const std::string file = dir.WriteFile("app.exe", "x");
  const std::string folder = dir.MakeDir("folder.exe");
  const struct {
    std::string path;
    bool expected;
  } cases[] = {
      {file, true},
      {folder, false},
      {folder + "\\", false},
      {dir.path() + "missing.exe", false},
      {dir.path() + "missing\\app.exe", false},
      {dir.path() + "*.exe", false},
      {dir.path() + "a|b.exe", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsExistingFile(Wide(c.path)), c.expected) << "'" << c.path << "'";
}

TEST(ExistingFileTest, FileHeldOpenWithoutSharingCounts) {
  const ScratchDir dir;
  const std::string file = dir.WriteFile("app.exe", "x");
  const UniqueKernelHandle held(CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(IsExistingFile(Wide(file)));
}

}  // namespace
}  // namespace zelvan::test
