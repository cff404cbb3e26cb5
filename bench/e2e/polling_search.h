// The search as it waited before it learnt to sleep: the same endpoint and
// steps as FindW, but a wait that peeks without pause until the reply or the
// time limit. Kept only as the reference that the wait is measured against.
#pragma once

#include "zelvanlib.h"

// FindW's arguments, result codes and callback.
int PollingFindW(const wchar_t* queryStr, TFindCallback callback, void* userData, const wchar_t* queryDir,
                 const wchar_t* excludeDir, const wchar_t* queryFilter, int queryCount, int queryFrom,
                 ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                 ZelvanBool includeFiles, unsigned short timeout);
