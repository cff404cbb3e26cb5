// A host may load and free the library for each use. The thread and C++
// runtimes linked into it set up per-load state (handles, memory) that they
// never release when the library is unloaded, so such a host would run out
// after some thousand loads. The first load therefore pins the module: later
// loads and frees only count references, and the library stays mapped until
// the process exits. Pinning loads nothing, so it is safe here under the
// loader lock, and here it covers every export, whichever a host calls first.
//
// The library keeps no per-thread state, so thread notifications are not
// needed. The runtime's allocator always takes its locks, so there is nothing
// to switch on at load either.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    // Should pinning fail, the library is unloaded as before and only leaks.
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(instance), &pinned);
  }
  return TRUE;
}
