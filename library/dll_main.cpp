// The library keeps no per-thread state, so thread notifications are not needed.
// The runtime's allocator always takes its locks, so there is nothing to switch
// on at load either.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
