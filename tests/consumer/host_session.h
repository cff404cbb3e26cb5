/* What both sample hosts do around a search: print the probes, make sure the
   application runs, and close it again if they started it. */
#ifndef HOST_SESSION_H
#define HOST_SESSION_H

#ifdef __cplusplus
extern "C" {
#endif

/* Prints "CheckRequirement: N IsZelvanRunning: N". */
void PrintProbes(void);

/* Starts the application when it does not run and waits (bounded) for its
   search endpoint. 0 when it is not there in time; *started tells whether
   this call launched it. */
int EnsureRunning(int *started);

/* Asks the application to end, by closing its marker window, and waits
   (bounded) for its process to end. */
void CloseApplication(void);

#ifdef __cplusplus
}
#endif

#endif
