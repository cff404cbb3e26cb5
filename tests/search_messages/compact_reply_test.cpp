#include "search/compact_reply.h"

#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "search/search_messages.h"

namespace zelvan {
namespace {

using namespace std::string_literals;

struct CompactCase {
  std::string text;
  bool compact;  // read by the compact loop, else left to the full reader
};

void PrintTo(const CompactCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class CompactReplyTest : public testing::TestWithParam<CompactCase> {};

// Either way the reply reads as the full reader reads it; the compact loop
// must take the application's own form, or large replies lose its speed.
TEST_P(CompactReplyTest, ReadsAsTheFullReader) {
  const CompactCase& c = GetParam();
  const std::u16string wide(c.text.begin(), c.text.end());
  std::optional<SearchReply> compact = ReadCompactReply(c.text);
  ASSERT_EQ(compact.has_value(), c.compact);
  SearchReply full;
  try {
    full = ReadSearchReply(wide);
  } catch (const json::JsonError&) {
    ASSERT_FALSE(c.compact) << "the compact loop took a text the full reader rejects";
    EXPECT_THROW(ReadSearchReply(std::string_view(c.text)), json::JsonError);
    return;
  }
  const SearchReply read = compact ? std::move(*compact) : ReadSearchReply(std::string_view(c.text));
  EXPECT_EQ(read.hasFiles, full.hasFiles);
  EXPECT_EQ(read.total, full.total);
  EXPECT_EQ(read.names.ToVector(), full.names.ToVector());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CompactReplyTest,
    testing::Values(
        CompactCase{R"({"count":2,"results":[{"FileName":"C:\\a.txt"},{"FileName":"b"}]})", true},
        CompactCase{R"({"count":5,"results":[]})", true},
        CompactCase{R"({"count":1,"results":[{"FileName":""}]})", true},
        // Every escape, a lone surrogate among them, and a name longer than a block.
        CompactCase{R"({"count":1,"results":[{"FileName":"\"\'\/\b\f\n\r\t\u00e9\uD800 and on past sixteen"}]})", true},
        // Counts as the full reader keeps them: their low 32 bits, 1 here.
        CompactCase{R"({"count":4294967297,"results":[{"FileName":"a"}]})", true},
        CompactCase{R"({"count":100000000000000001,"results":[{"FileName":"a"}]})", true},
        CompactCase{"{\"count\":1,\"results\":[{\"FileName\":\"tab\there\"}]}", true},
        // Left to the full reader: a count it reads otherwise, or none.
        CompactCase{R"({"count":0,"results":[{"FileName":"a"}]})", false},
        CompactCase{R"({"count":-1,"results":[{"FileName":"a"}]})", false},
        CompactCase{R"({"count":4294967296,"results":[{"FileName":"a"}]})", false},
        CompactCase{R"({"count":999999999999999999,"results":[{"FileName":"a"}]})", false},
        CompactCase{R"({"count":1000000000000000000,"results":[{"FileName":"a"}]})", false},
        CompactCase{R"({"count":01,"results":[{"FileName":"a"}]})", false},
        CompactCase{R"({"count":1.0,"results":[{"FileName":"a"}]})", false},
        CompactCase{R"({"count":"3","results":[{"FileName":"a"}]})", false},
        // Other shapes.
        CompactCase{R"({"count": 1,"results":[{"FileName":"a"}]})", false},
        CompactCase{R"({"results":[{"FileName":"a"}],"count":1})", false},
        CompactCase{R"({"count":1,"results":[{"FileName":"a","FileName":"b"}]})", false},
        CompactCase{R"({"count":1,"results":[{"FileName":"a"},]})", false},
        CompactCase{R"({"count":1,"results":[{"FileName":1}]})", false},
        CompactCase{R"({"count":1,"results":[{"FileName":'a'}]})", false},
        CompactCase{R"({"count":1,"results":[{"FileName":"a"}]} )", false},
        CompactCase{"{\"count\":1,\"results\":[{\"FileName\":\"a\"}]}\0tail"s, false},
        // Faults: the full reader's to report.
        CompactCase{R"({"count":1,"results":[{"FileName":"\x"}]})", false},
        CompactCase{R"({"count":1,"results":[{"FileName":"\u12"}]})", false},
        CompactCase{"{\"count\":1,\"results\":[{\"FileName\":\"a\0b\"}]}"s, false},
        CompactCase{R"({"count":1,"results":[{"FileName":"open)", false},
        CompactCase{R"({"count":1,"results":[{"FileName":"a"})", false}));

}  // namespace
}  // namespace zelvan
