// Whether the search application is usable: running and ready, or installed
// in a recent enough version. Failures collapse into a code, never raise.
#pragma once

#include <cstdint>
#include <string>

#include "version/version_number.h"

namespace zelvan {

// The file version of the executable LaunchZelvan would start; 0.0.0.0 when
// there is none or it carries no version block.
VersionRecord GetInstalledVersion();

// The installed version is at least versionText.
bool MeetsVersion(const std::string& versionText);

// One of the REQ_ codes of zelvanlib.h. While the application runs only its
// service mutex is examined; otherwise the executable LaunchZelvan would
// start (zelvan.exe beside this module first, else the installed path).
int32_t CheckRequirement();

}  // namespace zelvan
