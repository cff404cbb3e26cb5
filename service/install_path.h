// Where the installer recorded the search application's executable. Read
// afresh on every call, so a change to the installation shows at once.
#pragma once

#include <string>

namespace zelvan {

// The executable's full path from HKCU "Software\VELT\Zelvan" "InstallPath"
// (REG_SZ only) as UTF-16, or empty; an unreadable value looks like no
// installation.
std::wstring GetInstallPath();

}  // namespace zelvan
