// The command line of zelvan-find.
#pragma once

#include <string>
#include <vector>

namespace zelvan::cli {

struct Options {
  std::wstring query, dir, exclude, filter;
  int from = 0;
  int count = 100;
  bool spaceOr = false, wholeWords = false, caseSensitive = false, includeDirs = false, includeFiles = true;
  unsigned timeout = 5000;     // milliseconds, at most 65535
  unsigned startWait = 15000;  // how long to wait for a launched application
  bool json = false;
  bool check = false;
  bool help = false;
  bool version = false;
};

// Whether the command line asks for JSON, looked for before it is parsed, so
// that even a wrong command line is answered in JSON.
bool WantsJson(const std::vector<std::wstring>& args);

// Throws std::invalid_argument with a message for the user.
Options ParseOptions(const std::vector<std::wstring>& args);

extern const char kUsage[];

}  // namespace zelvan::cli
