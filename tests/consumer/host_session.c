/*
 * Finds the application through two top-level windows: the endpoint window shows EnsureRunning
 * that it is up, and the marker window leads CloseApplication to the process it must wait for.
 */
#include "host_session.h"

#include <stdio.h>
#include <windows.h>

#include "zelvanlib.h"

static const char kMarkerTitle[] = "ZELVAN_58801E7A_EBFE_4374_9A43_B8CF09BADED6";

void PrintProbes(void) { printf("CheckRequirement: %d IsZelvanRunning: %d\n", CheckRequirement(), IsZelvanRunning()); }

static int EndpointPresent(void) { return FindWindowA("TPUtilWindow", "AI_Zelvan_RPC_Server") != NULL; }

int EnsureRunning(int *started) {
  int waited;
  *started = 0;
  if (!IsZelvanRunning()) {
    if (!LaunchZelvan()) return 0;
    *started = 1;
  }
  /* Up to 150 sleeps of 100 ms, also when the application was already running. After a timeout
     *started may still be 1, so the caller has to close what was launched. */
  for (waited = 0; waited < 15000 && !EndpointPresent(); waited += 100) Sleep(100);
  return EndpointPresent();
}

void CloseApplication(void) {
  HWND marker = FindWindowA(NULL, kMarkerTitle);
  DWORD processId = 0;
  HANDLE process;
  if (!marker) return;
  GetWindowThreadProcessId(marker, &processId);
  /* Opened before the close is posted: afterwards the process may be gone and its id reused, while
     an open handle can still be waited on. */
  process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  PostMessageA(marker, WM_CLOSE, 0, 0);
  /* Whoever probes next must find it gone, not still on its way out. */
  if (process) {
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }
}
