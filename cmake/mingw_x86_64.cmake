# Cross toolchain: 64-bit Windows. Programs run under Wine in the project's
# 64-bit prefix, which runs 32-bit programs as well.
set(zelvan_mingw_processor x86_64)
set(zelvan_mingw_triple x86_64-w64-mingw32)
set(ZELVAN_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_common.cmake)
