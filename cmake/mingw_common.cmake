# What both cross toolchains share: MinGW-w64 with posix threads (for
# std::mutex and GoogleTest), the static runtime, and Wine as the emulator.
# The including file sets zelvan_mingw_processor, zelvan_mingw_triple and
# ZELVAN_WINEARCH, the prefix the tree's programs run in (scripts/wine_env.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${zelvan_mingw_processor})
set(CMAKE_C_COMPILER ${zelvan_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zelvan_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${zelvan_mingw_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${zelvan_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The SDK archive ships these files without the scripts: there nothing runs
# the programs.
set(zelvan_wine_runner ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run.sh)
if(ZELVAN_WINEARCH STREQUAL "win64")
  set(zelvan_wine_runner ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run64.sh)
endif()
if(EXISTS ${zelvan_wine_runner})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${zelvan_wine_runner})
endif()
# Static runtime: the DLL and every test program import system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
