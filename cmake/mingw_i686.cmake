# Cross toolchain: 32-bit Windows. Programs run under Wine in the project's
# own prefix.
set(zelvan_mingw_processor i686)
set(zelvan_mingw_triple i686-w64-mingw32)
set(ZELVAN_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_common.cmake)
# Every processor that runs a supported Windows has SSE2: the reader scans
# text 16 bytes at a time with it, and floating point follows the same IEEE
# double rounding as on x86-64 rather than the x87's wider registers.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
