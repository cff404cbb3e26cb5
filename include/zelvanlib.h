/* zelvanlib.h: file search through the desktop search application. C89 and
   C++. This header is the library's contract: each function's parameters,
   result codes and rules are stated here, once; the READMEs point here.

   The DLLs: 32-bit hosts load zelvanlib.dll (stdcall), 64-bit hosts
   zelvanlib64.dll (the one x64 convention); the same functions at the same
   ordinals, FindW 1, FindA 2, _Find 3, FindD 4, LaunchZelvan 5,
   IsZelvanRunning 6, CheckRequirement 7, FindExW 8.

   How a search runs. FindA, FindW and FindD take the search's arguments one
   by one; FindExW takes them in one structure, with a cancel event. The call
   works wholly on the calling thread. It makes a
   hidden window of its own, starts the application when it is not running
   (as LaunchZelvan does) and waits for the application's window, sends the
   request (whose acknowledgement takes up to 1000 ms), waits for the reply,
   calls the callback and returns a FIND_ code. Nothing of it outlives the
   call. While it waits, for the application or for the reply, the thread
   sleeps (after looking for the reply for its first 200 microseconds):
   messages that other threads or processes send to its windows are handled,
   while messages posted to its other windows and their input stay queued
   until the call returns. Any thread may search, several at once; calls share
   nothing. Do not start a search from inside the callback, and keep the
   time-out short on a UI thread. When several searches find the application
   closed at once, on any threads of any processes (32- or 64-bit) of the
   session, one of them starts it and returns FIND_SERVER_STARTED; the others
   wait for its window within their own time-outs and then send.

   The callback (TFindCallback below) is called at most once, on the calling
   thread, before the search returns: after a reply, and after a time-out
   (with no names); never when the request was not delivered, the search was
   cancelled or the reply could not be read. The names and the array belong
   to the library and are valid only until the callback returns: copy what
   you keep. A NULL callback is never called: the search returns FIND_FAILED
   where it would have called it. A structured exception raised inside the callback (an
   access violation, RaiseException, an MSVC C++ exception, a stack overflow)
   is caught and the search returns FIND_FAILED: an MSVC C++ exception's object
   is destroyed, as your own catch would have destroyed it, when its throw
   information, catchable types, type descriptors and destructor all lie in
   one loaded module (else the object leaks and nothing is called: such a
   record was not thrown by a real runtime); a Delphi exception's object (code
   0x0EEDFADE) leaks, so catch those inside the callback. GCC hosts catch
   every C++ exception inside the callback: in a 32-bit host one that leaves
   it ends the process, in a 64-bit host it becomes FIND_FAILED but leaves
   std::uncaught_exceptions() at 1 on that thread for good. Hosts with a
   runtime of their own (Go, .NET, Java, script engines) never raise out of
   the callback: record the failure in userData and return.

   Who can answer: the reply is the first tagged WM_COPYDATA that reaches the
   search's window while it waits, whoever sent it. Windows tells a receiver
   nothing about a sender that it could check, so any program on the same
   desktop and integrity level can answer a search (it could as well read the
   host's memory). The library reads everything it receives defensively,
   never dereferences a pointer that comes from the desktop, and never crashes
   or allocates beyond what it received. For an elevated host (integrity
   above medium), each search's window lets WM_COPYDATA (and nothing else) in
   from lower integrity levels, so that the application's reply is not
   dropped; any other host's windows stay closed to lower levels.

   Loading: load the DLL once, or load and free it for each use; its first
   load pins it, so later loads and frees only count references. Between
   calls it holds no window, thread or handle. */
#ifndef ZELVANLIB_H
#define ZELVANLIB_H

#include <stddef.h> /* wchar_t */

/* The version of this header and of the DLL it comes with (the DLL's file
   version): the project's one version, which the build reads from here. */
#define ZELVANLIB_VERSION_MAJOR 0
#define ZELVANLIB_VERSION_MINOR 1
#define ZELVANLIB_VERSION_PATCH 1
#define ZELVANLIB_VERSION_BUILD 0
#define ZELVANLIB_VERSION_STRING "0.1.1.0"

#ifdef __cplusplus
extern "C" {
#endif

/* x64 has a single calling convention: compilers use it whatever a
   declaration names. */
#if defined(_WIN64)
#define ZELVAN_CONVENTION
#elif defined(_MSC_VER) || defined(__MINGW32__) || defined(__BORLANDC__)
#define ZELVAN_CONVENTION __stdcall
#else
#define ZELVAN_CONVENTION __attribute__((stdcall))
#endif

#if defined(ZELVAN_BUILDING_DLL) || !(defined(_MSC_VER) || defined(__MINGW32__) || defined(__BORLANDC__))
#define ZELVAN_API ZELVAN_CONVENTION
#else
#define ZELVAN_API __declspec(dllimport) ZELVAN_CONVENTION
#endif
/* 32-bit GCC C++: a lambda converts to TFindCallback only with ZELVAN_CALLBACK
   after its parameter list: [](void *u, void **items, int n, int total, int r) ZELVAN_CALLBACK { ... } */
#define ZELVAN_CALLBACK ZELVAN_CONVENTION

/* One-byte boolean: 0 false, anything else true. Only the low byte of a
   boolean argument is read (on x64 too, whatever the rest of its register or
   stack slot holds); boolean results are 0 or 1 in the whole 32-bit return
   register, so a caller may also read them as a BOOL. On x64 the int
   arguments are read from the low 32 bits of their slots. */
typedef unsigned char ZelvanBool;

/* Search result codes. The callback runs for 0, 1 and 2 only. */
#define FIND_OK 0 /* the application was running and its reply arrived in time; the callback has run */
/* The request was delivered (to a running or a just started application) but
   no reply came within the time-out; the callback ran with no names. Retry
   with a longer time-out, or fewer names. */
#define FIND_TIMEOUT 1
/* The application was not running; this call started it, waited for its
   window, and it answered; the callback has run. Treat it as success. */
#define FIND_SERVER_STARTED 2
/* Not delivered: the application could not be started at all (returned at
   once, without waiting), or the one this call started
   did not bring its window up within the time-out (give the first search a
   longer one), or the running application did not accept the request within
   1000 ms (busy or hung). No callback. */
#define FIND_SEND_FAILED 3
/* Not running, and nothing to start: no zelvan.exe beside the DLL and no
   installed one. Returned at once, nothing sent, no callback. */
#define FIND_NOT_INSTALLED 9
/* Anything else: an unreadable reply, exhausted memory, or a callback that
   raised an exception. No callback, or the callback's own failure. */
#define FIND_FAILED 99
/* FindExW only (see there). */
#define FIND_CANCELLED 4    /* the cancel event was signalled; the callback has not run */
#define FIND_INVALID_SIZE 5 /* no structure, or a cbSize this DLL does not know; nothing was sent */

/* CheckRequirement result codes. While the application does not run, the
   executable LaunchZelvan would start (zelvan.exe beside this DLL, else the
   installed one) decides. */
#define REQ_READY 0             /* running, service mutex present */
#define REQ_INSTALLED 2         /* not running; that executable's version is recent enough (1.0.1.235 or later) */
#define REQ_TOO_OLD 4           /* not running; that executable's version is older, or it carries none */
#define REQ_NOT_INSTALLED 9     /* not running; no executable to start */
#define REQ_NO_SERVICE_MUTEX 10 /* running, but its search service is not up */

/* Receives the result of one search.
   userData:  the search's userData, untouched.
   items:     itemCount pointers to zero-terminated names (char* for FindA and
              FindD with wideResults 0, wchar_t* for FindW, FindExW and FindD
              with wideResults 1); NULL when there are no items. An empty
              name is a pointer to an empty text, never NULL.
   itemCount: the number of pointers in items.
   total:     the number of matches the application reports (exceeds
              itemCount when paging); 0 when there are no names.
   reserved:  always 0.
   On x64 itemCount, total and reserved are 32-bit values: the upper halves of
   their registers are undefined, so a host that declares them wider uses
   only the low 32 bits. */
typedef void(ZELVAN_CALLBACK *TFindCallback)(void *userData, void **items, int itemCount, int total, int reserved);

/* Searches, with texts in the system ANSI code page and names delivered in
   it (a character of a name that the code page lacks arrives as its
   best-fit equivalent or the code page's default character).
   queryStr:     the words to search for.
   callback:     receives the result (see TFindCallback).
   userData:     handed to the callback untouched.
   queryDir:     where to search; empty leaves it to the application.
   excludeDir:   a folder to leave out.
   queryFilter:  a wildcard list such as "*.txt;*.md".
   queryCount:   how many names to deliver at most.
   queryFrom:    the first match to deliver, from 0; with queryCount it pages.
   spaceOr:      any word may match, rather than all of them.
   wholeWords:   words match whole words only.
   caseSensitive: letter case counts.
   includeDir:   folders may be among the names.
   includeFiles: files may be among the names.
   timeout:      milliseconds, 0 to 65535 (the low 16 bits of the slot), from
                 the start of the call: one limit for the wait for a started
                 application and the wait for the reply (the request's
                 acknowledgement may add up to 1000 ms). 0 is one look and no
                 wait: the request is delivered, and the reply is taken only
                 if it is already there, so such a search usually returns
                 FIND_TIMEOUT (now and then a quick reply is there at the
                 look).
   Texts may be NULL (empty). What the words and flags mean in detail is the
   application's. Returns a FIND_ code: 0, 1, 2, 3, 9 or 99. */
int ZELVAN_API FindA(const char *queryStr, TFindCallback callback, void *userData, const char *queryDir,
                     const char *excludeDir, const char *queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout);

/* The same entry as FindA, under its older name. */
int ZELVAN_API _Find(const char *queryStr, TFindCallback callback, void *userData, const char *queryDir,
                     const char *excludeDir, const char *queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout);

/* As FindA, with UTF-16 texts and names. Each text goes to the application as
   it stands, every UTF-16 unit up to the terminating zero (lone surrogates
   too), whatever the ANSI code page holds, so a query such as "*中*.txt"
   works on any system. Returns a FIND_ code: 0, 1, 2, 3, 9 or 99. */
int ZELVAN_API FindW(const wchar_t *queryStr, TFindCallback callback, void *userData, const wchar_t *queryDir,
                     const wchar_t *excludeDir, const wchar_t *queryFilter, int queryCount, int queryFrom,
                     ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                     ZelvanBool includeFiles, unsigned short timeout);

/* As FindA, with counted 8-bit strings in, and names as wideResults says
   (1: UTF-16, 0: ANSI).
   The strings are the AnsiString of Delphi, 32- and 64-bit, and of 32-bit
   Free Pascal (64-bit Free Pascal's differs, so such hosts call FindA or
   FindW): each pointer is NULL (empty) or points at the first character of a
   block with an int32 reference count 8 bytes before it and an int32 length
   in bytes 4 bytes before it, on both architectures. The length is read, the
   terminator is not looked for. The counts of queryDir, excludeDir and
   queryFilter are raised atomically for the call and lowered again before it
   returns; a negative count (a constant) is left alone; the library never
   frees a block. Pass blocks you hold a reference to (count >= 1) or
   constants. Returns a FIND_ code: 0, 1, 2, 3, 9 or 99. */
int ZELVAN_API FindD(const char *queryStr, TFindCallback callback, void *userData, const char *queryDir,
                     const char *excludeDir, const char *queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout, ZelvanBool wideResults);

/* FindExW's flags: the five booleans of FindW, as bits. Other bits are
   reserved: leave them 0 (this DLL ignores them). */
#define ZELVAN_FIND_SPACE_OR 0x01u       /* any word may match (FindW's spaceOr) */
#define ZELVAN_FIND_WHOLE_WORDS 0x02u    /* wholeWords */
#define ZELVAN_FIND_CASE_SENSITIVE 0x04u /* caseSensitive */
#define ZELVAN_FIND_INCLUDE_DIR 0x08u    /* includeDir */
#define ZELVAN_FIND_INCLUDE_FILES 0x10u  /* includeFiles */

/* FindExW's one argument. Set cbSize to sizeof(ZelvanFindExParams) and zero
   what you do not use; the library only reads it, during the call. */
typedef struct ZelvanFindExParams {
  unsigned int cbSize;
  const wchar_t *queryStr; /* UTF-16 texts as FindW's; NULL is empty */
  const wchar_t *queryDir;
  const wchar_t *excludeDir;
  const wchar_t *queryFilter;
  int queryCount;
  int queryFrom;
  unsigned int flags;     /* ZELVAN_FIND_ bits */
  unsigned int timeout;   /* milliseconds, 32-bit; 0xFFFFFFFF waits until the reply or the cancel */
  TFindCallback callback; /* names as UTF-16 */
  void *userData;
  void *cancelEvent; /* optional event HANDLE the host owns; NULL: no cancel */
} ZelvanFindExParams;

/* FindW with a cancel event and a 32-bit time-out, in one size-prefixed
   structure. The same request for the same texts and flags, the same codes
   (FIND_OK, FIND_TIMEOUT, FIND_SERVER_STARTED, FIND_SEND_FAILED,
   FIND_NOT_INSTALLED, FIND_FAILED), the same callback rules (above), with
   UTF-16 names; and two codes of its own:
   - FIND_INVALID_SIZE: params is NULL or its cbSize is not the size of this
     header's structure. Nothing else of it is read, nothing is sent.
   - FIND_CANCELLED: cancelEvent was signalled. An event signalled before the
     call: nothing is launched or sent. During the wait for a launched
     application's window or for the reply, the search ends at once; during
     the send's acknowledgement (up to 1000 ms) it ends as soon as the send
     returns. The callback is not called, not even when the reply came while
     the event was being signalled; an event signalled once the callback runs
     changes nothing, and the search returns what it would have. A reply that
     comes after the cancel goes nowhere, and no later search sees it.
   timeout: as FindW's (one limit for the wait for a started application and
   the wait for the reply, counted from the start of the call), in 32 bits:
   0xFFFFFFFF never runs out: such a search ends only with the reply, a send
   that fails, or the cancel, and waits as long for an application it started.
   cancelEvent: an event the host creates, signals from any thread (SetEvent)
   and closes once the call has returned; the library only waits on it.
   Prefer a manual-reset event: an auto-reset one is reset by the wait that
   sees it, as any wait does (the search is cancelled all the same). Any other
   handle the calling thread can wait on works as its signalled state says;
   a mutex or a semaphore would be taken by that wait: pass an event. A value
   that is not a handle, or a handle that cannot be waited on, gives
   FIND_FAILED at once, with nothing sent (and at the next wait, should the
   host close the event during the call). NULL: no cancel, as FindW; nor is
   there one with INVALID_HANDLE_VALUE, which a wait takes for the calling
   process itself. The event leaves the thread's messages as FindW leaves
   them: the waits sleep on the event and the same messages. */
int ZELVAN_API FindExW(const ZelvanFindExParams *params);

/* Starts the application with " -tray" and returns without waiting for it:
   zelvan.exe beside this DLL, else the one the installation records. 1 when
   such an executable was found (whether or not it then starts), else 0. The
   DLL and either executable may lie in folders of any name, in any script,
   and of any length the system takes. */
ZelvanBool ZELVAN_API LaunchZelvan(void);

/* 1 while the application runs (its running-marker window exists), else 0. */
ZelvanBool ZELVAN_API IsZelvanRunning(void);

/* Whether the application is usable: one of the REQ_ codes. */
int ZELVAN_API CheckRequirement(void);

#ifdef __cplusplus
}
#endif

#endif /* ZELVANLIB_H */
