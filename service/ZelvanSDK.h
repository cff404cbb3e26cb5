// Where the search application is installed, how it is started, whether it
// runs and whether it is recent enough. Nothing here keeps state: every call
// reads the registry, the file system and the desktop afresh. Nothing here
// reports failures either; they collapse into empty text, false or a code.
#pragma once

#include <cstdint>
#include <string>

#include "verUtil.h"

namespace zelvan {

// The executable's full path from HKCU "Software\VELT\Zelvan" "InstallPath"
// (REG_SZ only), or empty.
std::string GetInstallPath();

// Starts file through the shell in the file's own directory. waitMs 0 returns
// at once; otherwise waits that long and reads the exit code (STILL_ACTIVE
// after a time-out, which makes the result false). exitCode is 0 when the
// shell refuses the start.
bool RunProcess(const std::string& file, const std::string& parameters, uint32_t& exitCode, uint32_t waitMs,
                bool hidden);

// Starts the application with " -tray" without waiting: zelvan.exe beside this
// module first, else the installed path. True when either names an existing
// file, whether or not the start then succeeds.
bool LaunchZelvan();

// True while a top-level window of any class carries the running-marker title.
bool IsZelvanRunning();

// The file version of the installed executable; 0.0.0.0 when it is missing or
// carries no version block.
TVersionRec GetInstalledVersion();

// The installed version is at least versionText.
bool MeetsVersion(const std::string& versionText);

// One of the REQ_ codes of zelvanlib.h. While the application runs only its
// service mutex is examined; otherwise only the installed path counts (a
// zelvan.exe beside this module does not).
int32_t CheckRequirement();

}  // namespace zelvan
