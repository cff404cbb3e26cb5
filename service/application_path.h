// Which executable is the search application: the one LaunchZelvan starts,
// and the one whose version the requirement check reads.
#pragma once

#include <string>

namespace zelvan {

// zelvan.exe beside this module when that is an existing file (a portable
// set-up), else the installed path when that is one; empty when neither is.
// A module name the system cannot give whole has nothing beside it.
std::wstring ApplicationPath();

}  // namespace zelvan
