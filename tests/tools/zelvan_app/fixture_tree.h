// A small folder tree to search, the same for the direct and the end-to-end
// tests, so that both read against one list of names.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace zelvan::test {

// The root holds
//   notes.txt  Report-2024.md  report_final.doc  <two CJK letters> report.txt
//   archive\old report.txt
//   docs\readme.md
//   docs\reports\q1 report.txt
class FixtureTree {
 public:
  FixtureTree();
  ~FixtureTree();
  FixtureTree(const FixtureTree&) = delete;
  FixtureTree& operator=(const FixtureTree&) = delete;

  // Without a trailing backslash.
  const std::wstring& root() const { return root_; }
  // The name beyond the ANSI code page, which only the wide file API reaches.
  static const wchar_t* WideName() { return L"\u6587\u4ef6 report.txt"; }
  // Full paths of the relative names given, with the root in front.
  std::vector<std::wstring> Paths(const std::vector<std::wstring>& relative) const;

 private:
  ScratchDir scratch_;
  std::wstring root_;
};

std::wstring Widen(const std::string& text);

}  // namespace zelvan::test
