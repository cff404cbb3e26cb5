#include "transport/copy_data_filter.h"

#include "platform/handles.h"

namespace zelvan {
namespace {

bool IntegrityLevel(HANDLE token, DWORD& level) {
  alignas(TOKEN_MANDATORY_LABEL) BYTE label[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (!GetTokenInformation(token, TokenIntegrityLevel, label, sizeof label, &size)) return false;
  const PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(label)->Label.Sid;
  if (sid == nullptr || !IsValidSid(sid)) return false;
  const UCHAR parts = *GetSidSubAuthorityCount(sid);
  if (parts == 0) return false;
  level = *GetSidSubAuthority(sid, parts - 1);
  return true;
}

// Read for each window, not once: a process may lower its own level at any
// time. The token's pseudo handle spares every search opening and closing a
// handle, two calls to the system; Windows 7 lacks it, and there the token is
// opened. A level that cannot be read leaves the window closed, the safe side
// for every host but an elevated one, which would then time out.
bool AboveMediumIntegrity() {
  DWORD level = 0;
  if (!IntegrityLevel(GetCurrentProcessToken(), level)) {
    UniqueKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()) || !IntegrityLevel(token.get(), level))
      return false;
  }
  return level > SECURITY_MANDATORY_MEDIUM_RID;
}

}  // namespace

// Looked up at run time: Vista's user32 lacks the call, and its process-wide
// form would open every window of the host. If the call fails the window
// keeps the filter it had, which only an elevated host notices (a time-out).
void LetCopyDataIn(HWND window) {
  if (!AboveMediumIntegrity()) return;
  using Allow = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
  static const auto allow = reinterpret_cast<Allow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "ChangeWindowMessageFilterEx")));
  if (allow) allow(window, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
}

}  // namespace zelvan
