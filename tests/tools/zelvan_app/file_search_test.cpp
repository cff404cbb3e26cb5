#include "tools/zelvan_app/file_search.h"

#include <gtest/gtest.h>

#include "tests/tools/zelvan_app/fixture_tree.h"

namespace zelvan::test {
namespace {

using app::NormalizeFolder;
using app::RunSearch;
using app::SearchOptions;
using app::WordQuery;

const std::wstring kWide = FixtureTree::WideName();

struct SearchCase {
  const char* what;
  const wchar_t* query;
  WordQuery::Options words;
  const wchar_t* filter;
  bool files, dirs;
  const wchar_t* excluded;  // ";"-separated, relative to the root
  int64_t first, limit;
  std::vector<std::wstring> expected;  // relative to the root
  int64_t total;
};

const std::vector<std::wstring> kAllReports = {L"archive\\old report.txt", L"docs\\reports\\q1 report.txt",
                                               L"Report-2024.md", L"report_final.doc", kWide};

const SearchCase kCases[] = {
    {"word, whole tree, sorted ignoring case", L"report", {}, L"", true, false, L"", 0, 0, kAllReports, 5},
    {"folders only", L"report", {}, L"", false, true, L"", 0, 0, {L"docs\\reports"}, 1},
    {"files and folders",
     L"report",
     {},
     L"",
     true,
     true,
     L"",
     0,
     0,
     {L"archive\\old report.txt", L"docs\\reports", L"docs\\reports\\q1 report.txt", L"Report-2024.md",
      L"report_final.doc", kWide},
     6},
    {"all words, whole words",
     L"report txt",
     {.wholeWords = true},
     L"",
     true,
     false,
     L"",
     0,
     0,
     {L"archive\\old report.txt", L"docs\\reports\\q1 report.txt", kWide},
     3},
    {"any word",
     L"notes readme",
     {.anyWord = true},
     L"",
     true,
     false,
     L"",
     0,
     0,
     {L"docs\\readme.md", L"notes.txt"},
     2},
    {"case-sensitive", L"Report", {.caseSensitive = true}, L"", true, false, L"", 0, 0, {L"Report-2024.md"}, 1},
    {"name beyond the code page", L"\u6587\u4ef6", {}, L"", true, false, L"", 0, 0, {kWide}, 1},
    {"filter without words",
     L"",
     {},
     L"*.md; *.DOC",
     true,
     false,
     L"",
     0,
     0,
     {L"docs\\readme.md", L"Report-2024.md", L"report_final.doc"},
     3},
    {"excluded folder",
     L"report",
     {},
     L"",
     true,
     false,
     L"ARCHIVE\\",
     0,
     0,
     std::vector<std::wstring>(kAllReports.begin() + 1, kAllReports.end()),
     4},
    {"excluded list skips subtrees",
     L"report",
     {},
     L"",
     true,
     true,
     L"docs ; archive",
     0,
     0,
     std::vector<std::wstring>(kAllReports.begin() + 2, kAllReports.end()),
     3},
    {"page inside",
     L"report",
     {},
     L"",
     true,
     false,
     L"",
     1,
     2,
     std::vector<std::wstring>(kAllReports.begin() + 1, kAllReports.begin() + 3),
     5},
    {"negative first counts as 0", L"report", {}, L"", true, false, L"", -3, 1, {kAllReports[0]}, 5},
    {"page cut at the end", L"report", {}, L"", true, false, L"", 4, 10, {kWide}, 5},
    {"page beyond the end", L"report", {}, L"", true, false, L"", 9, 1, {}, 5},
    {"negative limit: no limit", L"report", {}, L"", true, false, L"", 0, -1, kAllReports, 5},
};

TEST(FileSearchTest, FindsTheNamesAndTotalsOfTheTable) {
  const FixtureTree tree;
  for (const auto& c : kCases) {
    SearchOptions options;
    options.root = tree.root();
    options.query = c.query;
    options.wordOptions = c.words;
    options.filter = c.filter;
    options.includeFiles = c.files;
    options.includeDirs = c.dirs;
    options.first = c.first;
    options.limit = c.limit;
    for (const auto& folder : app::SplitList(c.excluded, L';')) {
      options.excluded.push_back(NormalizeFolder(folder, tree.root()));
    }
    const auto outcome = RunSearch(options);
    EXPECT_EQ(outcome.names, tree.Paths(c.expected)) << c.what;
    EXPECT_EQ(outcome.total, c.total) << c.what;
  }
}

TEST(FileSearchTest, AMissingOrExcludedRootFindsNothing) {
  const FixtureTree tree;
  SearchOptions options;
  options.root = tree.root();
  EXPECT_EQ(RunSearch(options).total, 7);  // not excluded: every file
  options.excluded = {tree.root()};
  EXPECT_EQ(RunSearch(options).total, 0);
  options.excluded.clear();
  options.root = tree.root() + L"\\missing";
  EXPECT_EQ(RunSearch(options).total, 0);
}

TEST(NormalizeFolderTest, GivesAbsolutePathsWithoutTrailingSeparators) {
  const std::wstring base = L"C:\\base";
  const struct {
    const wchar_t* path;
    const wchar_t* expected;
  } cases[] = {
      {L"docs\\", L"C:\\base\\docs"},
      {L"docs\\..\\archive", L"C:\\base\\archive"},
      {L"D:/x/y/", L"D:\\x\\y"},
      {L"D:\\", L"D:\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeFolder(c.path, base), c.expected) << std::string(c.path, c.path + wcslen(c.path));
}

}  // namespace
}  // namespace zelvan::test
