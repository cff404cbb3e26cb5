#include "tools/zelvan_app/name_match.h"

#include <windows.h>

#include <algorithm>

namespace zelvan::app {
namespace {

// Blanks that separate query words; the ideographic space is what an East
// Asian keyboard types between words.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\x3000'; }

bool IsWordCharacter(wchar_t c) { return IsCharAlphaNumericW(c) != FALSE; }

std::vector<std::wstring> SplitWords(std::wstring_view text) {
  std::vector<std::wstring> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Both texts already folded. Iterative with one backtrack point: the last
// "*" seen, so the cost stays proportional to pattern times name.
bool MatchesFolded(std::wstring_view pattern, std::wstring_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::wstring_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starP != std::wstring_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

}  // namespace

std::wstring FoldCase(std::wstring_view text) {
  std::wstring folded(text);
  if (!folded.empty()) CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
  return folded;
}

WordQuery::WordQuery(std::wstring_view text, Options options) : words_(SplitWords(text)), options_(options) {
  if (!options_.caseSensitive) {
    for (auto& word : words_) word = FoldCase(word);
  }
}

bool WordQuery::Matches(std::wstring_view name) const {
  if (words_.empty()) return true;
  const std::wstring folded = options_.caseSensitive ? std::wstring() : FoldCase(name);
  const std::wstring_view searched = options_.caseSensitive ? name : std::wstring_view(folded);
  const auto matches = [&](const std::wstring& word) { return MatchesWord(word, name, searched); };
  return options_.anyWord ? std::any_of(words_.begin(), words_.end(), matches)
                          : std::all_of(words_.begin(), words_.end(), matches);
}

// Word boundaries are judged on the name as written; the search runs on its
// folded form, which has the same length. An edge of the query word that is
// itself a separator (".txt") needs no boundary, as in a text editor.
bool WordQuery::MatchesWord(const std::wstring& word, std::wstring_view name, std::wstring_view searched) const {
  for (size_t at = searched.find(word); at != std::wstring_view::npos; at = searched.find(word, at + 1)) {
    if (!options_.wholeWords) return true;
    const size_t end = at + word.size();
    const bool startsWord = at == 0 || !IsWordCharacter(word.front()) || !IsWordCharacter(name[at - 1]);
    const bool endsWord = end == name.size() || !IsWordCharacter(word.back()) || !IsWordCharacter(name[end]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

std::vector<std::wstring> SplitList(std::wstring_view text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  while (true) {
    const size_t cut = text.find(separator);
    const std::wstring_view piece = Trim(text.substr(0, cut));
    if (!piece.empty()) pieces.emplace_back(piece);
    if (cut == std::wstring_view::npos) return pieces;
    text.remove_prefix(cut + 1);
  }
}

bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name) {
  if (pattern == L"*.*") return true;
  return MatchesFolded(FoldCase(pattern), FoldCase(name));
}

bool NameFilter::Matches(std::wstring_view name) const {
  if (patterns_.empty()) return true;
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const std::wstring& pattern) { return MatchesWildcard(pattern, name); });
}

}  // namespace zelvan::app
