#include "tools/zelvan_app/name_match.h"

#include <gtest/gtest.h>

namespace zelvan::test {
namespace {

using app::MatchesWildcard;
using app::NameFilter;
using app::SplitList;
using app::WordQuery;

struct WordCase {
  const wchar_t* query;
  WordQuery::Options options;
  const wchar_t* name;
  bool expected;
};

constexpr WordQuery::Options kAll{};
constexpr WordQuery::Options kAny{.anyWord = true};
constexpr WordQuery::Options kCase{.caseSensitive = true};
constexpr WordQuery::Options kWhole{.wholeWords = true};

const WordCase kWordCases[] = {
    {L"port", kAll, L"Report.txt", true},  // a substring, letter case ignored
    {L"REPORT", kAll, L"report.txt", true},
    {L"report 2024", kAll, L"report-2024.txt", true},  // every word, in any order
    {L"2024 report", kAll, L"report-2024.txt", true},
    {L"report 2023", kAll, L"report-2024.txt", false},
    {L"  report \t 2024  ", kAll, L"report-2024.txt", true},  // runs of blanks are one separator
    {L"report\x3000"
     L"2024",
     kAll, L"report-2024.txt", true},
    {L"report 2023", kAny, L"report-2024.txt", true},
    {L"budget 2023", kAny, L"report-2024.txt", false},
    {L"Report", kCase, L"Report.txt", true},
    {L"report", kCase, L"Report.txt", false},
    {L"report", kWhole, L"my-report.txt", true},  // words of names end at non-alphanumerics
    {L"report", kWhole, L"reports.txt", false},
    {L"port", kWhole, L"report.txt", false},
    {L"txt", kWhole, L"report.txt", true},
    {L"final", kWhole, L"report_final", true},     // an underscore is a separator too
    {L"report", kWhole, L"reports report", true},  // a later occurrence can be whole
    {L"my-report", kWhole, L"my-report.txt", true},
    {L".txt", kWhole, L"report.txt", true},  // an edge that is a separator needs no boundary
    {L"-report", kWhole, L"my-reports", false},
    {L"t.", kWhole, L"report.txt", false},
    {L"REPORT", kWhole, L"my report", true},
    {L"report", {.wholeWords = true, .caseSensitive = true}, L"my Report", false},
    {L"caf\u00e9", kAll, L"CAF\u00c9 menu", true},        // letters beyond ASCII fold too
    {L"caf", kWhole, L"caf\u00e9", false},                // and count as word characters
    {L"\u00fcber", kAll, L"\U0001F600 \u00dcBER", true},  // surrogate pairs pass through
    {L"", kAll, L"anything", true},                       // no words: every name
    {L"   ", kAny, L"anything", true},
};

TEST(WordQueryTest, MatchesNamesAsTheTableSays) {
  for (const auto& c : kWordCases) {
    EXPECT_EQ(WordQuery(c.query, c.options).Matches(c.name), c.expected)
        << "query [" << testing::PrintToString(std::wstring(c.query)) << "] name ["
        << testing::PrintToString(std::wstring(c.name)) << "]";
  }
}

struct WildcardCase {
  const wchar_t* pattern;
  const wchar_t* name;
  bool expected;
};

const WildcardCase kWildcardCases[] = {
    {L"*.txt", L"notes.txt", true},      {L"*.txt", L"NOTES.TXT", true},
    {L"*.txt", L"notes.txt.bak", false}, {L"*.txt", L"txt", false},
    {L"notes.*", L"notes.md", true},     {L"n?tes.md", L"notes.md", true},
    {L"n?tes.md", L"ntes.md", false},    {L"*a*b*c", L"xxaxxbxxbxxc", true},  // needs backtracking past the first b
    {L"*a*b*c", L"xxaxxbxxcxxb", false}, {L"*", L"", true},
    {L"*.*", L"README", true},  // every name, as on the command line
    {L"readme", L"README", true},        {L"readme", L"README.md", false},
};

TEST(WildcardTest, MatchesNamesAsTheTableSays) {
  for (const auto& c : kWildcardCases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.expected)
        << testing::PrintToString(std::wstring(c.pattern)) << " / " << testing::PrintToString(std::wstring(c.name));
  }
}

TEST(NameFilterTest, AnyPatternOfTheListAnswersAndAnEmptyListAnswersAll) {
  const NameFilter filter(L" *.txt ;; *.md;");
  EXPECT_TRUE(filter.Matches(L"a.txt"));
  EXPECT_TRUE(filter.Matches(L"b.MD"));
  EXPECT_FALSE(filter.Matches(L"c.doc"));
  EXPECT_TRUE(NameFilter(L"").Matches(L"c.doc"));
  EXPECT_TRUE(NameFilter(L" ; ").Matches(L"c.doc"));
}

TEST(SplitListTest, TrimsPiecesAndDropsEmptyOnes) {
  EXPECT_EQ(SplitList(L" C:\\a ;;C:\\b c; ", L';'), (std::vector<std::wstring>{L"C:\\a", L"C:\\b c"}));
  EXPECT_TRUE(SplitList(L"", L';').empty());
}

}  // namespace
}  // namespace zelvan::test
