// zelvan-find: searches from the command line through zelvanlib.dll (64-bit:
// zelvanlib64.dll), the way a host program would.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/zelvan_find/options.h"
#include "tools/zelvan_find/output.h"
#include "zelvanlib.h"

namespace {

using zelvan::cli::Options;

// Apart from every result code.
constexpr int kUsageError = 64;

struct Collected {
  std::vector<std::wstring> names;
  int total = 0;
};

void __stdcall Collect(void* userData, void** items, int itemCount, int total, int) {
  auto& collected = *static_cast<Collected*>(userData);
  for (int i = 0; i < itemCount; ++i) collected.names.emplace_back(static_cast<const wchar_t*>(items[i]));
  collected.total = total;
}

bool SearchEndpointPresent() { return FindWindowA("TPUtilWindow", "AI_Zelvan_RPC_Server") != nullptr; }

// A search only reaches an application that is already listening, so start it
// first and give it time to come up.
int EnsureApplication(unsigned waitMs) {
  if (SearchEndpointPresent()) return FIND_OK;
  if (!LaunchZelvan()) return FIND_NOT_INSTALLED;
  std::fprintf(stderr, "zelvan-find: starting the search application...\n");
  const DWORD start = GetTickCount();
  while (!SearchEndpointPresent()) {
    if (GetTickCount() - start > waitMs) {
      std::fprintf(stderr, "zelvan-find: the application did not come up within %u ms\n", waitMs);
      return FIND_SEND_FAILED;
    }
    Sleep(50);
  }
  return FIND_OK;
}

int Run(const Options& o) {
  if (o.help) {
    zelvan::cli::Print(zelvan::cli::kUsage);
    return 0;
  }
  if (o.check) {
    const int code = CheckRequirement();
    zelvan::cli::Print(std::to_string(code) + " " + zelvan::cli::RequirementText(code) + "\n");
    return code;
  }
  if (const int started = EnsureApplication(o.startWait); started != FIND_OK) {
    std::fprintf(stderr, "zelvan-find: %s\n", zelvan::cli::FindResultText(started));
    return started;
  }
  Collected collected;
  const int code = FindW(o.query.c_str(), &Collect, &collected, o.dir.c_str(), o.exclude.c_str(), o.filter.c_str(),
                         o.count, o.from, o.spaceOr, o.wholeWords, o.caseSensitive, o.includeDirs, o.includeFiles,
                         static_cast<unsigned short>(o.timeout));
  if (code == FIND_OK || code == FIND_SERVER_STARTED) {
    zelvan::cli::PrintNames(collected.names, collected.total, o.json);
  } else {
    std::fprintf(stderr, "zelvan-find: %s\n", zelvan::cli::FindResultText(code));
  }
  return code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    return Run(zelvan::cli::ParseOptions(std::vector<std::wstring>(argv + 1, argv + argc)));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "zelvan-find: %s\n%s", e.what(), zelvan::cli::kUsage);
    return kUsageError;
  }
}
