/* probe: a host for MSVC-style tools without Visual Studio. It needs no C
   runtime: its own entry point (/entry:HostStart) and the three kernel32
   functions it declares, whose import library is made from kernel32.def, so
   that clang and lld-link suffice. Prints "CheckRequirement: N" and
   "FindExW(NULL): N" (FIND_INVALID_SIZE, 5) and exits with IsZelvanRunning(). */
#include "zelvanlib.h"

__declspec(dllimport) void *__stdcall GetStdHandle(unsigned long handle);
__declspec(dllimport) int __stdcall WriteFile(void *file, const void *data, unsigned long size, unsigned long *written,
                                              void *overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

static char line[] = "CheckRequirement: ..\n";
static char findEx[] = "FindExW(NULL): .\n";

void __stdcall HostStart(void) {
  const unsigned long kStdOutput = (unsigned long)-11;
  unsigned long written = 0;
  int code = CheckRequirement();
  line[18] = (char)(code >= 10 ? '0' + code / 10 : ' ');
  line[19] = (char)('0' + code % 10);
  WriteFile(GetStdHandle(kStdOutput), line, sizeof line - 1, &written, 0);
  findEx[15] = (char)('0' + FindExW(0) % 10);
  WriteFile(GetStdHandle(kStdOutput), findEx, sizeof findEx - 1, &written, 0);
  ExitProcess(IsZelvanRunning());
}
