// The names and numbers this library shares with the search application.
// Each is written here once; the library, the stand-in application and the
// tests all take them from here. Below every other folder, and free of
// windows.h, so that the portable core can use it too.
#pragma once

#include <cstdint>

namespace zelvan {

// "cmd" of a search request.
constexpr int32_t kSearchCommand = 0x11001;  // 69633

// Member names of the search request and reply, in UTF-16 as the JSON values
// hold them; matched exactly, letter case included.
namespace member {
constexpr char16_t kCmd[] = u"cmd";
constexpr char16_t kQueryStr[] = u"QueryStr";
constexpr char16_t kQueryDir[] = u"QueryDir";
constexpr char16_t kExcludeDir[] = u"ExcludeDir";
constexpr char16_t kQueryFilter[] = u"QueryFilter";
constexpr char16_t kQueryCount[] = u"QueryCount";
constexpr char16_t kQueryFrom[] = u"QueryFrom";
constexpr char16_t kSpaceOr[] = u"SpaceOr";
constexpr char16_t kWholeWords[] = u"WholeWords";
constexpr char16_t kCaseSensitive[] = u"CaseSensitive";
constexpr char16_t kIncludeDir[] = u"IncludeDir";
constexpr char16_t kIncludeFiles[] = u"IncludeFiles";
// The reply's.
constexpr char16_t kCount[] = u"count";
constexpr char16_t kResults[] = u"results";
constexpr char16_t kFileName[] = u"FileName";
}  // namespace member

// Class of every endpoint window, the application's included; peers are only
// looked up in it.
constexpr char kEndpointWindowClass[] = "TPUtilWindow";
// Title of the application's search endpoint window.
constexpr char kServerWindowName[] = "AI_Zelvan_RPC_Server";
// Prefix of each search call's own endpoint name ("T" + process id + window).
constexpr char kClientNamePrefix[] = "T";

// The endpoint data message: WM_COPYDATA whose frame carries this tag.
constexpr uint32_t kCommDataTag = 0xFF99FF;
// Deferred delivery of a received payload, posted by an endpoint to itself
// (WM_USER + 5).
constexpr unsigned kCommDataMessage = 0x0400 + 5;
// Longest a sender waits for the peer to take a payload; one that takes
// longer, or answers 0, has not taken it.
constexpr uint32_t kAcknowledgementLimitMs = 1000;

// Top-level window (any class) that exists while the application runs.
constexpr char kRunningMarkerTitle[] = "ZELVAN_58801E7A_EBFE_4374_9A43_B8CF09BADED6";
// Named mutex the running application holds while its service is up.
constexpr char kServiceMutexName[] = "ZELVAN_D5EB6346-7AFB-4407-8AD2-99406F254730";

// Where the installer records the executable (HKEY_CURRENT_USER, REG_SZ).
constexpr char kInstallKey[] = "Software\\VELT\\Zelvan";
constexpr char kInstallValue[] = "InstallPath";
// The executable's file name when it lies beside the library.
constexpr char kApplicationFileName[] = "zelvan.exe";
// Parameter text the application is started with (a blank, then -tray).
constexpr char kLaunchParameters[] = " -tray";

// Oldest application version this library works with.
constexpr char kRequiredVersion[] = "1.0.1.235";

}  // namespace zelvan
