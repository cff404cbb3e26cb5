#include "tools/zelvan_app/search_request.h"

#include <gtest/gtest.h>

namespace zelvan::test {
namespace {

using app::ReadSearchRequest;

TEST(SearchRequestTest, ResolvesFoldersAndReadsMembersLeniently) {
  const auto options = ReadSearchRequest(
      uR"({"cmd":69633,"QueryDir":"sub\\","ExcludeDir":"a; C:\\b\\;","QueryStr":"x y","QueryFilter":"*.md",
          "SpaceOr":1,"WholeWords":true,"CaseSensitive":"yes","IncludeDir":true,"QueryFrom":-2,"QueryCount":"7"})",
      L"C:\\start");
  EXPECT_EQ(options.root, L"C:\\start\\sub");
  EXPECT_EQ(options.excluded, (std::vector<std::wstring>{L"C:\\start\\sub\\a", L"C:\\b"}));
  EXPECT_EQ(options.query, L"x y");
  EXPECT_EQ(options.filter, L"*.md");
  EXPECT_TRUE(options.wordOptions.anyWord);
  EXPECT_TRUE(options.wordOptions.wholeWords);
  EXPECT_FALSE(options.wordOptions.caseSensitive);  // a string is not a flag
  EXPECT_TRUE(options.includeDirs);
  EXPECT_FALSE(options.includeFiles);
  EXPECT_EQ(options.first, -2);
  EXPECT_EQ(options.limit, 7);
}

TEST(SearchRequestTest, AnEmptyFolderMeansTheDefaultAndNoKindMeansFiles) {
  const auto options = ReadSearchRequest(u"{\"cmd\":69633,\"QueryDir\":\"\"}", L"D:\\data");
  EXPECT_EQ(options.root, L"D:\\data");
  EXPECT_TRUE(options.includeFiles);
  EXPECT_FALSE(options.includeDirs);
}

TEST(SearchRequestTest, ReplyIsCompactAsciiWithTheTotalBeforePaging) {
  EXPECT_EQ(app::WriteSearchReply({.total = 9, .names = {L"C:\\a b\\caf\u00e9.txt"}}),
            "{\"count\":9,\"results\":[{\"FileName\":\"C\\u003a\\\\a\\u0020b\\\\caf\\u00e9\\u002etxt\"}]}");
  EXPECT_EQ(app::WriteSearchReply({}), "{\"count\":0,\"results\":[]}");
}

}  // namespace
}  // namespace zelvan::test
