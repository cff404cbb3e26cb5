/* version_host: the header's version macros against the file version of the
   DLL the host has loaded, which both come from. Prints both; exit 0 when
   they agree. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "zelvanlib.h"

#ifdef _WIN64
static const char kDll[] = "zelvanlib64.dll";
#else
static const char kDll[] = "zelvanlib.dll";
#endif

int main(void) {
  char path[MAX_PATH], text[64];
  static char block[8192];
  VS_FIXEDFILEINFO *fixed = NULL;
  UINT size = 0;
  DWORD handle = 0;
  /* One call, so that the program imports the DLL and Windows loads it at start. */
  (void)IsZelvanRunning();
  if (!GetModuleFileNameA(GetModuleHandleA(kDll), path, sizeof path)) return 2;
  if (GetFileVersionInfoSizeA(path, &handle) > sizeof block || !GetFileVersionInfoA(path, 0, sizeof block, block) ||
      !VerQueryValueA(block, "\\", (void **)&fixed, &size) || size < sizeof *fixed)
    return 2;
  sprintf(text, "%lu.%lu.%lu.%lu", (unsigned long)HIWORD(fixed->dwFileVersionMS),
          (unsigned long)LOWORD(fixed->dwFileVersionMS), (unsigned long)HIWORD(fixed->dwFileVersionLS),
          (unsigned long)LOWORD(fixed->dwFileVersionLS));
  printf("header %s (%d.%d.%d), %s %s\n", ZELVANLIB_VERSION_STRING, ZELVANLIB_VERSION_MAJOR, ZELVANLIB_VERSION_MINOR,
         ZELVANLIB_VERSION_PATCH, kDll, text);
  return strcmp(text, ZELVANLIB_VERSION_STRING) == 0 && HIWORD(fixed->dwFileVersionMS) == ZELVANLIB_VERSION_MAJOR &&
                 LOWORD(fixed->dwFileVersionMS) == ZELVANLIB_VERSION_MINOR &&
                 HIWORD(fixed->dwFileVersionLS) == ZELVANLIB_VERSION_PATCH
             ? 0
             : 1;
}
