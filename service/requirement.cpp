#include "service/requirement.h"

#include <windows.h>

#include "contract/search_application.h"
#include "platform/handles.h"
#include "service/application_path.h"
#include "service/running_probe.h"
#include "version/file_version.h"
#include "zelvanlib.h"

namespace zelvan {
namespace {

// Only "no such object" means absent: a mutex we may not open (access denied,
// or another kind of object under its name) still shows the service is up.
bool ServiceMutexExists() {
  const UniqueKernelHandle mutex(OpenMutexA(0, FALSE, kServiceMutexName));
  return mutex || GetLastError() != ERROR_FILE_NOT_FOUND;
}

}  // namespace

VersionRecord GetInstalledVersion() {
  const std::wstring path = ApplicationPath();
  if (path.empty()) return {};
  // A file without a version block counts as 0.0.0.0, too old.
  return GetFileVersion(path).value_or(VersionRecord{});
}

bool MeetsVersion(const std::string& versionText) {
  return CompareVersion(ParseVersion(versionText), GetInstalledVersion()) <= 0;
}

int32_t CheckRequirement() {
  if (IsZelvanRunning()) return ServiceMutexExists() ? REQ_READY : REQ_NO_SERVICE_MUTEX;
  // The program a launch would start is the one that has to be recent enough.
  if (ApplicationPath().empty()) return REQ_NOT_INSTALLED;
  return MeetsVersion(kRequiredVersion) ? REQ_INSTALLED : REQ_TOO_OLD;
}

}  // namespace zelvan
