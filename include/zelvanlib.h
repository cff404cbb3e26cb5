/* zelvanlib: file search through the desktop search application.
   C89-compatible. 32-bit hosts load zelvanlib.dll (stdcall), 64-bit hosts
   zelvanlib64.dll (the x64 convention); the same functions, the same ordinals.

   Searching: call FindA, FindW or FindD with a query and a callback. The call
   runs wholly on the calling thread and returns a FIND_ code. While it waits
   for the reply the thread sleeps: messages that other threads or processes
   send to its windows are handled, while messages posted to its other windows
   and their input stay queued until the call returns. The callback is
   called at most once, on the calling thread, before the search returns:
   after a reply, and after a time-out (with no files); never when the request
   was not delivered or the reply could not be read. The names and the array
   belong to the library and are valid only until the callback returns: copy
   what you keep. Do not call a search from inside the callback. A structured
   exception raised inside the callback (an access violation, RaiseException,
   an MSVC C++ exception, a stack overflow) is caught and the search returns
   FIND_FAILED; an MSVC C++ exception's object is destroyed, a Delphi
   exception's object leaks. GCC hosts catch every C++ exception inside the
   callback: in a 32-bit host one that leaves it ends the process, in a 64-bit
   host it becomes FIND_FAILED but leaves std::uncaught_exceptions() at 1 on
   that thread for good. Any thread may search; calls on different threads
   are independent.

   Who can answer: the reply is the first tagged WM_COPYDATA that reaches the
   search's window while it waits, whoever sent it. Windows tells a receiver
   nothing about a sender that it could check, so any program on the same
   desktop and integrity level can answer a search (it could as well read the
   host's memory). The library reads everything it receives defensively,
   never dereferences a pointer that comes from the desktop, and never crashes
   or allocates beyond what it received. For an elevated host (integrity
   above medium), each search's window lets WM_COPYDATA (and nothing else) in
   from lower integrity levels, so that the application's reply is not
   dropped; any other host's windows stay closed to lower levels. */
#ifndef ZELVANLIB_H
#define ZELVANLIB_H

#include <stddef.h> /* wchar_t */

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
#define ZELVAN_CALLBACK ZELVAN_CONVENTION

/* One-byte boolean: 0 false, anything else true. Only the low byte of a
   boolean argument is read (on x64 too, whatever the rest of its register or
   stack slot holds); boolean results are 0 or 1 in the whole 32-bit return
   register, so a caller may also read them as a BOOL. */
typedef unsigned char ZelvanBool;

/* Search result codes. */
#define FIND_OK 0             /* the reply arrived in time */
#define FIND_TIMEOUT 1        /* delivered, but no reply within Timeout */
#define FIND_SERVER_STARTED 2 /* the application was not running; a launch was attempted */
#define FIND_SEND_FAILED 3    /* the request was not delivered (not running, busy, refused) */
#define FIND_NOT_INSTALLED 9  /* not running and no executable to launch was found */
#define FIND_FAILED 99        /* any other failure, a failing callback included */

/* CheckRequirement result codes. */
#define REQ_READY 0             /* running, service mutex present */
#define REQ_INSTALLED 2         /* not running; installed version is recent enough */
#define REQ_TOO_OLD 4           /* not running; installed version is too old */
#define REQ_NOT_INSTALLED 9     /* not running; no installed executable */
#define REQ_NO_SERVICE_MUTEX 10 /* running, but its service mutex is missing */

/* Receives the result of one search.
   items:  itemCount pointers to zero-terminated names (char* for FindA and
           FindD with wideResults 0, wchar_t* for FindW and FindD with
           wideResults 1); NULL when there are no items. An empty name is a
           pointer to an empty text, never NULL.
   total:  the number of matches the application reports (may exceed
           itemCount when paging); 0 when there are no files.
   reserved: always 0. */
typedef void(ZELVAN_CALLBACK *TFindCallback)(void *userData, void **items, int itemCount, int total, int reserved);

/* Texts may be NULL (empty). queryCount/queryFrom page through the matches.
   timeout: milliseconds (0..65535), counted from just before the request is
   sent. */
int ZELVAN_API FindA(const char *queryStr, TFindCallback callback, void *userData, const char *queryDir,
                     const char *excludeDir, const char *queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout);

/* The same entry as FindA, under its older name. */
int ZELVAN_API _Find(const char *queryStr, TFindCallback callback, void *userData, const char *queryDir,
                     const char *excludeDir, const char *queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout);

/* UTF-16 texts in; they travel as text of the system ANSI code page, so the
   query can only hold what that code page holds. Names come back as UTF-16. */
int ZELVAN_API FindW(const wchar_t *queryStr, TFindCallback callback, void *userData, const wchar_t *queryDir,
                     const wchar_t *excludeDir, const wchar_t *queryFilter, int queryCount, int queryFrom,
                     ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                     ZelvanBool includeFiles, unsigned short timeout);

/* Counted 8-bit strings (the AnsiString of Delphi, 32- and 64-bit, and of
   32-bit Free Pascal; 64-bit Free Pascal's differs, so such hosts call FindA
   or FindW): each pointer is NULL (empty) or points at the first character of
   a block with an int32 reference count 8 bytes before it and an int32 length
   in bytes 4 bytes before it, on both architectures. The length is read, the
   terminator is not looked for. The counts of queryDir, excludeDir and
   queryFilter are raised atomically for the call and lowered again before it
   returns; a negative count (a constant) is left alone. Pass blocks you hold
   a reference to (count >= 1) or constants. */
int ZELVAN_API FindD(const char *queryStr, TFindCallback callback, void *userData, const char *queryDir,
                     const char *excludeDir, const char *queryFilter, int queryCount, int queryFrom, ZelvanBool spaceOr,
                     ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir, ZelvanBool includeFiles,
                     unsigned short timeout, ZelvanBool wideResults);

/* Starts the application (" -tray") without waiting: zelvan.exe beside this
   DLL, else the installed one. 1 when an executable was found. */
ZelvanBool ZELVAN_API LaunchZelvan(void);

/* 1 while the application runs. */
ZelvanBool ZELVAN_API IsZelvanRunning(void);

/* One of the REQ_ codes. */
int ZELVAN_API CheckRequirement(void);

#ifdef __cplusplus
}
#endif

#endif /* ZELVANLIB_H */
