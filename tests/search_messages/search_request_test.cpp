#include <gtest/gtest.h>

#include <limits>

#include "json/json.h"
#include "search/search_messages.h"

namespace zelvan {
namespace {

struct WholeTextCase {
  const char* label;
  SearchRequest request;
  std::string text;
};

void PrintTo(const WholeTextCase& c, std::ostream* os) { *os << c.label; }

class WholeTextTest : public testing::TestWithParam<WholeTextCase> {};

TEST_P(WholeTextTest, Writes) { EXPECT_EQ(WriteSearchRequest(GetParam().request), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Requests, WholeTextTest,
    testing::Values(
        WholeTextCase{"EveryMemberEvenWhenEmpty",
                      {},
                      "{\"cmd\":69633,\"SpaceOr\":false,\"QueryFrom\":0,\"QueryCount\":0,\"ExcludeDir\":\"\","
                      "\"CaseSensitive\":false,\"IncludeFiles\":false,\"QueryStr\":\"\",\"QueryDir\":\"\","
                      "\"IncludeDir\":false,\"QueryFilter\":\"\",\"WholeWords\":false}"},
        WholeTextCase{"EachParameterInItsMember",
                      {.queryStr = u"q",
                       .queryDir = u"d",
                       .excludeDir = u"x",
                       .queryFilter = u"f",
                       .queryCount = std::numeric_limits<int32_t>::min(),
                       .queryFrom = -1,
                       .includeFiles = true},
                      "{\"cmd\":69633,\"SpaceOr\":false,\"QueryFrom\":-1,\"QueryCount\":-2147483648,\"ExcludeDir\":"
                      "\"x\",\"CaseSensitive\":false,\"IncludeFiles\":true,\"QueryStr\":\"q\",\"QueryDir\":\"d\","
                      "\"IncludeDir\":false,\"QueryFilter\":\"f\",\"WholeWords\":false}"}),
    [](const testing::TestParamInfo<WholeTextCase>& test) { return test.param.label; });

struct QueryTextCase {
  std::u16string query;
  std::string written;  // between the quotes of "QueryStr"
};

class QueryTextTest : public testing::TestWithParam<QueryTextCase> {};

TEST_P(QueryTextTest, EscapesAllButLettersAndDigits) {
  SearchRequest p;
  p.queryStr = GetParam().query;
  const std::string request = WriteSearchRequest(p);
  EXPECT_NE(request.find(",\"QueryStr\":\"" + GetParam().written + "\",\"QueryDir\":"), std::string::npos)
      << "in " << testing::PrintToString(request);
}

INSTANTIATE_TEST_SUITE_P(Texts, QueryTextTest,
                         testing::Values(QueryTextCase{u"Report2024", "Report2024"},
                                         QueryTextCase{u"a\"b\\c/d", "a\\\"b\\\\c\\/d"},
                                         QueryTextCase{u"my file.txt", "my\\u0020file\\u002etxt"},
                                         QueryTextCase{u"\u00e9t\u00e9", "\\u00e9t\\u00e9"},
                                         QueryTextCase{std::u16string(u"a\0b", 3), "a\\u0000b"},
                                         QueryTextCase{u"\U0001F600", "\\ud83d\\ude00"},
                                         QueryTextCase{u"\t\r\n", "\\t\\r\\n"},
                                         QueryTextCase{u"*?<>|:", "\\u002a\\u003f\\u003c\\u003e\\u007c\\u003a"}));

// Every combination of the five flags: the same twelve members in the same
// order, the flags where they belong, and nothing else in the text.
TEST(SearchRequestTest, KeepsMemberOrderForEveryFlagCombination) {
  const std::u16string order[] = {u"cmd",        u"SpaceOr",       u"QueryFrom",    u"QueryCount",
                                  u"ExcludeDir", u"CaseSensitive", u"IncludeFiles", u"QueryStr",
                                  u"QueryDir",   u"IncludeDir",    u"QueryFilter",  u"WholeWords"};
  for (int bits = 0; bits < 32; ++bits) {
    SearchRequest p;
    p.spaceOr = bits & 1;
    p.wholeWords = bits & 2;
    p.includeDir = bits & 4;
    p.includeFiles = bits & 8;
    p.caseSensitive = bits & 16;
    p.queryStr = u"q";
    const std::string text = WriteSearchRequest(p);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos);
    const json::Value v = json::Parse(text);
    ASSERT_EQ(v.Members().size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(v.Members()[i].name, order[i]);
    EXPECT_EQ(v.Find(u"cmd")->AsInt64(), 69633);
    EXPECT_EQ(v.Find(u"SpaceOr")->AsBool(), p.spaceOr);
    EXPECT_EQ(v.Find(u"WholeWords")->AsBool(), p.wholeWords);
    EXPECT_EQ(v.Find(u"IncludeDir")->AsBool(), p.includeDir);
    EXPECT_EQ(v.Find(u"IncludeFiles")->AsBool(), p.includeFiles);
    EXPECT_EQ(v.Find(u"CaseSensitive")->AsBool(), p.caseSensitive);
    EXPECT_EQ(v.Find(u"QueryStr")->kind(), json::Kind::kString);
    EXPECT_EQ(v.Find(u"SpaceOr")->kind(), json::Kind::kBool);
  }
}

}  // namespace
}  // namespace zelvan
