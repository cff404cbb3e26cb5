// The file-name search: a walk of one folder tree that collects the full
// paths of the entries whose names answer the query.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/zelvan_app/name_match.h"

namespace zelvan::app {

struct SearchOptions {
  std::wstring root;                   // the folder searched, the folder itself never a result
  std::vector<std::wstring> excluded;  // folders skipped with all they contain
  std::wstring query;                  // the words
  WordQuery::Options wordOptions;
  std::wstring filter;  // ";"-separated wildcard patterns
  bool includeFiles = true;
  bool includeDirs = false;
  int64_t first = 0;  // 0-based; a negative value counts as 0
  int64_t limit = 0;  // at most this many names; 0 or less: no limit
};

struct SearchOutcome {
  int64_t total = 0;                // every match, before paging
  std::vector<std::wstring> names;  // the requested page, full paths
};

// Matches come in the order of their full paths, compared as the file system
// compares names (letter case ignored), so paging is stable between calls.
// Folders that cannot be read are passed over; links to folders are listed
// but not entered, so that a loop of links cannot trap the walk.
SearchOutcome RunSearch(const SearchOptions& options);

// Absolute form of path (relative ones are taken from base), "." and ".."
// resolved, without a trailing backslash unless it is a drive's root.
std::wstring NormalizeFolder(const std::wstring& path, const std::wstring& base);

}  // namespace zelvan::app
