#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "json/json.h"
#include "search/search_messages.h"

namespace zelvan {
namespace {

using Names = std::vector<std::u16string>;

std::u16string Repeat(std::u16string_view piece, int times) {
  std::u16string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

const std::u16string kZero(1, u'\0');

// The ASCII bytes of text, when it has no other characters: the reader's
// second form, which must read every such reply as the UTF-16 form does.
std::optional<std::string> AsciiBytes(const std::u16string& text) {
  if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0x7F; })) return std::nullopt;
  return std::string(text.begin(), text.end());
}

SearchReply ReadBothForms(const std::u16string& text) {
  SearchReply wide = ReadSearchReply(text);
  if (const auto bytes = AsciiBytes(text)) {
    const SearchReply narrow = ReadSearchReply(std::string_view(*bytes));
    EXPECT_EQ(narrow.hasFiles, wide.hasFiles);
    EXPECT_EQ(narrow.total, wide.total);
    EXPECT_EQ(narrow.names.ToVector(), wide.names.ToVector());
  }
  return wide;
}

struct ReplyCase {
  std::u16string text;
  bool hasFiles;
  int32_t total;
  Names names;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class ReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyTest, Reads) {
  const ReplyCase& c = GetParam();
  const SearchReply reply = ReadBothForms(c.text);
  EXPECT_EQ(reply.hasFiles, c.hasFiles);
  EXPECT_EQ(reply.total, c.total);
  EXPECT_EQ(reply.names.ToVector(), c.names);
}

ReplyCase NoFiles(std::u16string text) { return {std::move(text), false, 0, {}}; }

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    testing::Values(
        ReplyCase{u"{\"count\":3,\"results\":[{\"FileName\":\"a\"},{\"FileName\":\"b\"}]}", true, 3, {u"a", u"b"}},
        NoFiles(u"{\"count\":0,\"results\":[{\"FileName\":\"a\"}]}"),
        NoFiles(u"{\"count\":-1,\"results\":[{\"FileName\":\"a\"}]}"),
        ReplyCase{u"{\"count\":5,\"results\":[]}", true, 5, {}},
        ReplyCase{u"{\"count\":\"7\",\"results\":[{\"FileName\":12}]}", true, 7, {u"12"}},
        NoFiles(u"{\"results\":[{\"FileName\":\"a\"}]}"), NoFiles(u"{\"Count\":1,\"results\":[{\"FileName\":\"a\"}]}"),
        NoFiles(u"{\"count\":1}"),
        // "results" counts only as an array, and only at the top.
        NoFiles(u"{\"count\":1,\"results\":{\"FileName\":\"a\"}}"), NoFiles(u"{\"count\":1,\"results\":\"a\"}"),
        NoFiles(u"{\"count\":1,\"Results\":[{\"FileName\":\"a\"}]}"),
        NoFiles(u"{\"count\":1,\"x\":{\"results\":[{\"FileName\":\"a\"}]}}"),
        // Read before the count, the names grow their buffer as they come.
        ReplyCase{u"{\"results\":[{\"FileName\":\"a\"},{\"FileName\":\"bc\"},{},{\"FileName\":\"" + Repeat(u"d", 40) +
                      u"\"},{\"FileName\":[1,[2]]}],\"count\":5}",
                  true,
                  5,
                  {u"a", u"bc", u"", Repeat(u"d", 40), u"[1,[2]]"}},
        // The last of duplicate members counts, at every level.
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}],\"count\":2}", true, 2, {u"a"}},
        NoFiles(u"{\"count\":2,\"results\":[{\"FileName\":\"a\"}],\"count\":0}"),
        ReplyCase{
            u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}],\"results\":[{\"FileName\":\"b\"}]}", true, 1, {u"b"}},
        NoFiles(u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}],\"results\":null}"),
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":\"a\",\"FileName\":\"b\"}]}", true, 1, {u"b"}},
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":\"a\",\"FileName\":null}]}", true, 1, {u"null"}},
        // Elements without a usable name still take their place.
        ReplyCase{
            u"{\"count\":9,\"results\":[1,\"s\",null,[\"a\"],{},{\"filename\":\"a\"},{\"x\":{\"FileName\":\"a\"}}]}",
            true,
            9,
            {u"", u"", u"", u"", u"", u"", u""}},
        // A name that is no string is its compact text, escaping only \" and \\.
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":null},{\"FileName\":true},{\"FileName\":-1.5},"
                  u"{\"FileName\":[1,[2,{}]]},{\"FileName\":{\"a\":\"x\\\"y\\\\z/\\u00e9 \\u0000\",b:[]}}]}",
                  true,
                  1,
                  {u"null", u"true", u"-1.5", u"[1,[2,{}]]", u"{\"a\":\"x\\\"y\\\\z/\u00e9 \\u0000\",\"b\":[]}"}},
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":\"C:\\\\a\\\"b\\u00e9\"}]}", true, 1, {u"C:\\a\"b\u00e9"}},
        // Not an object: no members, no files, no failure.
        NoFiles(u"[{\"count\":1,\"results\":[{\"FileName\":\"a\"}]}]"), NoFiles(u"5"), NoFiles(u"\"count\""),
        NoFiles(u""), NoFiles(u" \r\n"),
        // The text ends at its first zero; what follows the first value is ignored.
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}]}" + kZero + u"{", true, 1, {u"a"}},
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}]} {\"count\":2} / x", true, 1, {u"a"}},
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}]} // done", true, 1, {u"a"}},
        // The lenient forms a service may write.
        ReplyCase{u"/* reply */ {count: 2, 'results': [{FileName: C:\\dir\\a b.txt ,}, {\"FileName\": 'b\"'},],}//",
                  true,
                  2,
                  {u"C:\\dir\\a b.txt", u"b\""}},
        // An unquoted name runs to the colon as it stands: "count " is not
        // "count", and x[1] is just another member.
        NoFiles(u"{count :3,\"results\":[{\"FileName\":\"a\"}]}"),
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}], x[1]:2}", true, 1, {u"a"}},
        ReplyCase{u"{\"count\":1,\"results\":[{\"FileName\":" + Repeat(u"[", 29) + Repeat(u"]", 29) + u"}]}",
                  true,
                  1,
                  {Repeat(u"[", 29) + Repeat(u"]", 29)}}));

struct CountCase {
  std::u16string count;  // the member's JSON text
  int32_t total;         // 0: no files
};

class CountTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountTest, GivesTotal) {
  const SearchReply reply = ReadBothForms(u"{\"count\":" + GetParam().count + u",\"results\":[]}");
  EXPECT_EQ(reply.total, GetParam().total);
  EXPECT_EQ(reply.hasFiles, GetParam().total > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountTest,
    testing::Values(CountCase{u"3", 3}, CountCase{u"2147483647", 2147483647}, CountCase{u"2147483648", 0},
                    CountCase{u"4294967299", 3}, CountCase{u"-4294967295", 1}, CountCase{u"9223372036854775807", 0},
                    // Fractions and exponents round to nearest, ties to even.
                    CountCase{u"2.5", 2}, CountCase{u"3.5", 4}, CountCase{u"2.4999", 2}, CountCase{u"2.5000001", 3},
                    CountCase{u"0.5", 0}, CountCase{u"1.5", 2}, CountCase{u"1e2", 100}, CountCase{u"25e-1", 2},
                    CountCase{u"4294967297.5", 2}, CountCase{u"-2.5", 0},
                    // Outside the 64-bit range a floating count is 0.
                    CountCase{u"1e300", 0}, CountCase{u"1e999", 0}, CountCase{u"-1e999", 0},
                    CountCase{u"18446744073709551617", 0}, CountCase{u"true", 1}, CountCase{u"false", 0},
                    CountCase{u"null", 0}, CountCase{u"[5]", 0}, CountCase{u"{\"count\":5}", 0},
                    // Strings in integer syntax.
                    CountCase{u"\"7\"", 7}, CountCase{u"\"  +7\"", 7}, CountCase{u"\"007\"", 7},
                    CountCase{u"\"$1F\"", 31}, CountCase{u"\"x1f\"", 31}, CountCase{u"\"X1F\"", 31},
                    CountCase{u"\"0x1F\"", 31}, CountCase{u"\"0X1f\"", 31}, CountCase{u"\"-$FFFFFFFF\"", 1},
                    CountCase{u"\"0xFFFFFFFF00000005\"", 5}, CountCase{u"\"0x000000000000000000005\"", 5},
                    CountCase{u"\"0x1FFFFFFFF00000005\"", 0}, CountCase{u"\"-9223372036854775807\"", 1},
                    CountCase{u"\"9223372032559808513\"", 1}, CountCase{u"\"9223372036854775809\"", 0},
                    CountCase{u"\"7 \"", 0}, CountCase{u"\"\\t7\"", 0}, CountCase{u"\"7a\"", 0},
                    CountCase{u"\"1.5\"", 0}, CountCase{u"\"\"", 0}, CountCase{u"\"$\"", 0}, CountCase{u"\"0x\"", 0},
                    CountCase{u"\"- 7\"", 0}, CountCase{u"\"+-7\"", 0}, CountCase{u"\"0x-1\"", 0},
                    CountCase{u"seven", 0}, CountCase{u"'8'", 8}));

class RejectedReplyTest : public testing::TestWithParam<std::u16string> {};

TEST_P(RejectedReplyTest, Throws) {
  EXPECT_THROW(ReadSearchReply(GetParam()), json::JsonError);
  if (const auto bytes = AsciiBytes(GetParam())) {
    EXPECT_THROW(ReadSearchReply(std::string_view(*bytes)), json::JsonError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RejectedReplyTest,
    testing::Values(u"{", u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}", u"{\"count\":1 \"results\":[]}",
                    u"{\"count\" 1}", u"{\"count\":1,\"results\":[{\"FileName\":\"a}]}",
                    u"{\"count\":1,\"results\":[]} /", u"{\"count\":1,\"results\":[]}/x",
                    u"{\"count\":1,\"results\":[{\"FileName\":\"a\"}" + kZero + u"]}",
                    u"{\"count\":1,\"results\":[{\"FileName\":" + Repeat(u"[", 30) + Repeat(u"]", 30) + u"}]}",
                    u"{\"x\":" + Repeat(u"[", 32) + Repeat(u"]", 32) + u"}", u"{\"count\":1,\"results\":[], x[1]}"));

// The pointers to the names, which the host's callback gets as its array,
// follow the names when their buffer grows and when the list is moved.
TEST(NameListTest, PointersFollowTheNames) {
  NameList list;
  Names expected;
  for (int i = 0; i < 300; ++i) {
    expected.push_back(Repeat(u"n", i % 17));
    list.Append(expected.back());
  }
  list.SetLast(u"last");
  expected.back() = u"last";
  const auto check = [&](NameList& names) {
    EXPECT_EQ(names.ToVector(), expected);
    void** const items = names.Items();  // as the callback gets them
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(std::u16string(static_cast<const char16_t*>(items[i])), expected[i]);
      EXPECT_EQ(std::u16string(names.Terminated(i)), expected[i]);
    }
  };
  check(list);
  auto original = std::make_unique<NameList>(std::move(list));
  NameList moved = std::move(*original);
  original.reset();
  check(moved);
}

// What was moved away leaves an empty list behind that takes names again.
TEST(NameListTest, AMovedFromListStartsEmpty) {
  const auto takesNamesAgain = [](NameList& names, const char* how) {
    EXPECT_EQ(names.size(), 0u) << how;
    names.Append(u"again");
    names.Append();
    names.Append(u"and again");
    const Names expected{u"again", u"", u"and again"};
    EXPECT_EQ(names.ToVector(), expected) << how;
    void** const items = names.Items();
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(std::u16string(static_cast<const char16_t*>(items[i])), expected[i]) << how;
    }
  };
  NameList source;
  for (const char16_t* name : {u"first", u"second", u"third"}) source.Append(name);
  NameList constructed(std::move(source));
  takesNamesAgain(source, "constructed from");
  NameList assigned;
  assigned.Append(u"old");
  assigned = std::move(constructed);
  takesNamesAgain(constructed, "assigned from");
  EXPECT_EQ(assigned.ToVector(), (Names{u"first", u"second", u"third"}));
}

}  // namespace
}  // namespace zelvan
