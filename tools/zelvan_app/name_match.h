// How the application decides whether one file or folder name answers a
// query: the words of the query text and the wildcard filter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvan::app {

// The query text taken apart once, so that each name costs only the matching.
class WordQuery {
 public:
  struct Options {
    bool anyWord = false;        // one matching word is enough (else all must match)
    bool wholeWords = false;     // a word must not be part of a longer word of the name
    bool caseSensitive = false;  // else letters compare as the file system folds them
  };
  WordQuery(std::wstring_view text, Options options);

  // A query without words answers every name.
  bool Matches(std::wstring_view name) const;

 private:
  bool MatchesWord(const std::wstring& word, std::wstring_view name, std::wstring_view foldedName) const;

  std::vector<std::wstring> words_;  // folded when the query ignores case
  Options options_;
};

// Pieces of a list text: cut at the separator, blanks around each piece
// removed, empty pieces dropped.
std::vector<std::wstring> SplitList(std::wstring_view text, wchar_t separator);

// "*" stands for any run of characters, "?" for exactly one; letter case is
// ignored. "*.*" answers every name, dotted or not, as it does on the command
// line.
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name);

// The ";"-separated filter, such as "*.txt;*.md": true when any pattern
// answers the name; an empty filter answers every name.
class NameFilter {
 public:
  explicit NameFilter(std::wstring_view filter) : patterns_(SplitList(filter, L';')) {}
  bool Matches(std::wstring_view name) const;

 private:
  std::vector<std::wstring> patterns_;
};

// The text with its letters folded to upper case the way the file system
// compares names.
std::wstring FoldCase(std::wstring_view text);

}  // namespace zelvan::app
