#include "tools/zelvan_app/file_search.h"

#include <windows.h>

#include <algorithm>

#include "platform/handles.h"

namespace zelvan::app {
namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

bool PathBefore(const std::wstring& a, const std::wstring& b) {
  const int order =
      CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE);
  return order == CSTR_LESS_THAN || (order == CSTR_EQUAL && a < b);
}

bool IsAbsolute(const std::wstring& path) {
  return (path.size() >= 2 && path[1] == L':') || (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

class Walk {
 public:
  explicit Walk(const SearchOptions& options)
      : options_(options), words_(options.query, options.wordOptions), filter_(options.filter) {}

  std::vector<std::wstring> Collect() {
    if (!IsExcluded(options_.root)) Enter(options_.root);
    return std::move(matches_);
  }

 private:
  bool IsExcluded(const std::wstring& path) const {
    return std::any_of(options_.excluded.begin(), options_.excluded.end(),
                       [&](const std::wstring& excluded) { return SamePath(path, excluded); });
  }

  void Enter(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW(Join(folder, L"*").c_str(), &entry));
    if (!find) return;
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = Join(folder, name);
      const bool isDir = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (isDir && IsExcluded(path)) continue;
      if ((isDir ? options_.includeDirs : options_.includeFiles) && filter_.Matches(name) && words_.Matches(name)) {
        matches_.push_back(path);
      }
      if (isDir && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) Enter(path);
    } while (FindNextFileW(find.get(), &entry));
  }

  const SearchOptions& options_;
  WordQuery words_;
  NameFilter filter_;
  std::vector<std::wstring> matches_;
};

}  // namespace

std::wstring NormalizeFolder(const std::wstring& path, const std::wstring& base) {
  const std::wstring joined = IsAbsolute(path) ? path : Join(base, path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(joined.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return joined;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  std::replace(full.begin(), full.end(), L'/', L'\\');
  const bool driveRoot = full.size() == 3 && full[1] == L':';
  while (full.size() > 1 && full.back() == L'\\' && !driveRoot) full.pop_back();
  return full;
}

SearchOutcome RunSearch(const SearchOptions& options) {
  std::vector<std::wstring> matches = Walk(options).Collect();
  std::sort(matches.begin(), matches.end(), PathBefore);

  SearchOutcome outcome;
  outcome.total = static_cast<int64_t>(matches.size());
  const size_t first = static_cast<size_t>(std::clamp<int64_t>(options.first, 0, outcome.total));
  size_t last = matches.size();
  if (options.limit > 0 && options.limit < outcome.total - static_cast<int64_t>(first)) {
    last = first + static_cast<size_t>(options.limit);
  }
  outcome.names.assign(std::make_move_iterator(matches.begin() + first),
                       std::make_move_iterator(matches.begin() + last));
  return outcome;
}

}  // namespace zelvan::app
