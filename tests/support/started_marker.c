/* Linked into every test program: creates the file ZELVAN_STARTED_MARKER
   names before main runs, which tells scripts/wine_run.sh that the program
   did start, so that a run that fails is never started again. */
#include <windows.h>

__attribute__((constructor)) static void MarkStarted(void) {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("ZELVAN_STARTED_MARKER", path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  /* The programs it starts are not the one the runner started. */
  SetEnvironmentVariableA("ZELVAN_STARTED_MARKER", NULL);
}
