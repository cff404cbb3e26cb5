// zelvan-find: searches from the command line through zelvanlib.dll (64-bit:
// zelvanlib64.dll), the way a host program would.
#include <windows.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/zelvan_find/library_version.h"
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
  bool outOfMemory = false;
};

// A GCC exception must not unwind through the library's frames: in a 32-bit
// process that ends the process.
void __stdcall Collect(void* userData, void** items, int itemCount, int total, int) {
  auto& collected = *static_cast<Collected*>(userData);
  try {
    for (int i = 0; i < itemCount; ++i) collected.names.emplace_back(static_cast<const wchar_t*>(items[i]));
  } catch (const std::bad_alloc&) {
    collected.outOfMemory = true;
  }
  collected.total = total;
}

bool SearchEndpointPresent() { return FindWindowA("TPUtilWindow", "AI_Zelvan_RPC_Server") != nullptr; }

// A search that starts the application gives it only the search's own time
// limit to come up; a first start can take longer, so the tool starts it
// itself and waits up to --start-wait.
int EnsureApplication(const Options& o) {
  if (SearchEndpointPresent()) return FIND_OK;
  if (!LaunchZelvan()) {
    zelvan::cli::PrintFailure(FIND_NOT_INSTALLED, zelvan::cli::FindResultText(FIND_NOT_INSTALLED), o.json);
    return FIND_NOT_INSTALLED;
  }
  std::fprintf(stderr, "zelvan-find: starting the search application...\n");
  const DWORD start = GetTickCount();
  while (!SearchEndpointPresent()) {
    if (GetTickCount() - start > o.startWait) {
      zelvan::cli::PrintFailure(
          FIND_SEND_FAILED, "the application did not come up within " + std::to_string(o.startWait) + " ms", o.json);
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
  if (o.version) {
    zelvan::cli::Print(L"zelvan-find " ZELVAN_FIND_VERSION L"\nlibrary: " + zelvan::cli::LoadedLibraryText() + L"\n");
    return 0;
  }
  if (o.check) {
    const int code = CheckRequirement();
    zelvan::cli::PrintRequirement(code, o.json);
    return code;
  }
  if (const int started = EnsureApplication(o); started != FIND_OK) return started;
  Collected collected;
  const int code = FindW(o.query.c_str(), &Collect, &collected, o.dir.c_str(), o.exclude.c_str(), o.filter.c_str(),
                         o.count, o.from, o.spaceOr, o.wholeWords, o.caseSensitive, o.includeDirs, o.includeFiles,
                         static_cast<unsigned short>(o.timeout));
  if (collected.outOfMemory) {
    zelvan::cli::PrintFailure(FIND_FAILED, "out of memory for the names", o.json);
    return FIND_FAILED;
  }
  if (code == FIND_OK || code == FIND_SERVER_STARTED) {
    zelvan::cli::PrintNames(collected.names, collected.total, code, o.json);
  } else {
    zelvan::cli::PrintFailure(code, zelvan::cli::FindResultText(code), o.json);
  }
  return code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  try {
    return Run(zelvan::cli::ParseOptions(args));
  } catch (const std::invalid_argument& e) {
    // One line that says what is wrong: the options are one --help away.
    zelvan::cli::PrintFailure(kUsageError, e.what(), zelvan::cli::WantsJson(args), "try --help");
    return kUsageError;
  }
}
