// The version parser on any text: no crash, no undefined behaviour (its
// accumulation wraps by design), and the packed form always round-trips.
#include <cstdlib>
#include <string_view>

#include "version/version_number.h"

using namespace zelvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const VersionRecord version = ParseVersion(std::string_view(reinterpret_cast<const char*>(data), size));
  const VersionRecord back = Int64ToVersion(VersionToInt64(version));
  if (back.major != version.major || back.minor != version.minor || back.release != version.release ||
      back.build != version.build)
    std::abort();
  if (CompareVersion(version, back) != 0) std::abort();
  return 0;
}
