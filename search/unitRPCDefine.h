// The names and numbers this library shares with the search application.
// Each is written here once; the library, the stand-in application and the
// tests all take them from here.
#pragma once

#include <cstdint>

namespace zelvan {

// "cmd" of a search request.
constexpr int32_t CMD_SEARCH = 0x11001;  // 69633

// Title of the application's search endpoint window.
constexpr char SERVER_WINDOW_NAME[] = "AI_Zelvan_RPC_Server";
// Prefix of each search call's own endpoint name ("T" + process id + window).
constexpr char CLIENT_NAME_PREFIX[] = "T";

// Top-level window (any class) that exists while the application runs.
constexpr char RUNNING_MARKER_TITLE[] = "ZELVAN_58801E7A_EBFE_4374_9A43_B8CF09BADED6";
// Named mutex the running application holds while its service is up.
constexpr char SERVICE_MUTEX_NAME[] = "ZELVAN_D5EB6346-7AFB-4407-8AD2-99406F254730";

// Where the installer records the executable (HKEY_CURRENT_USER, REG_SZ).
constexpr char INSTALL_KEY[] = "Software\\VELT\\Zelvan";
constexpr char INSTALL_VALUE[] = "InstallPath";
// The executable's file name when it lies beside the library.
constexpr char APPLICATION_FILE_NAME[] = "zelvan.exe";
// Parameter text the application is started with (a blank, then -tray).
constexpr char LAUNCH_PARAMETERS[] = " -tray";

// Oldest application version this library works with.
constexpr char REQUIRED_VERSION[] = "1.0.1.235";

}  // namespace zelvan
