# cmake -DPREFIX=... -DREADOBJ=llvm-readobj [-DTOOLS=ON] [-DVERSION=x.y.z.w] -P check_sdk_tree.cmake
# Checks a tree that holds both architectures (`make dist`, the SDK archive):
# every file a host author relies on, no program but ours and none beside the
# DLLs that could shadow the application, in each DLL exactly the seven
# exports at their ordinals for its own machine, and programs without debug
# data, the DLLs linked to their debug files. TOOLS: the archive's zelvan-find
# programs and stand-in too. VERSION: the header's and the change log's.
get_filename_component(PREFIX ${PREFIX} ABSOLUTE)
set(want bin/zelvanlib.dll bin/zelvanlib64.dll include/zelvanlib.h
  lib/libzelvanlib.dll.a lib/zelvanlib.lib lib/zelvanlib.def lib/libzelvanlib64.dll.a lib/zelvanlib64.lib
  lib/zelvanlib64.def lib/cmake/zelvanlib/zelvanlibConfig.cmake lib/cmake/zelvanlib/zelvanlibConfigVersion.cmake
  bindings/pascal/zelvanlib.pas debug/zelvanlib.dll.debug debug/zelvanlib64.dll.debug
  samples/c/search.c samples/c/CMakeLists.txt samples/c/meson.build samples/msvc/probe.c samples/msvc/kernel32.def
  lib/pkgconfig/zelvanlib.pc lib/pkgconfig/zelvanlib64.pc cmake/mingw_i686.cmake cmake/mingw_x86_64.cmake
  cmake/mingw_common.cmake meson/mingw_i686.ini meson/mingw_x86_64.ini README.md CHANGELOG.md LICENSE)
set(programs bin/zelvanlib.dll bin/zelvanlib64.dll)
if(TOOLS)
  list(APPEND programs bin/zelvan-find.exe bin/zelvan-find64.exe standin/zelvan.exe)
endif()
list(APPEND want ${programs})
set(problems)
foreach(file ${want})
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND problems "missing ${file}")
  endif()
endforeach()

# A zelvan.exe beside the DLLs would be started in place of the installed application.
file(GLOB_RECURSE found RELATIVE ${PREFIX} ${PREFIX}/*.exe ${PREFIX}/*.dll)
list(SORT found)
list(SORT programs)
if(NOT found STREQUAL programs)
  list(JOIN found ", " found)
  list(APPEND problems "programs in the tree: ${found}")
endif()

foreach(program ${programs})
  if(NOT EXISTS ${PREFIX}/${program})
    continue()
  endif()
  execute_process(COMMAND ${READOBJ} --sections ${PREFIX}/${program} OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
  if(sections MATCHES "Name: (\\.debug_[a-z_]+)")
    list(APPEND problems "${program} carries debug data (${CMAKE_MATCH_1})")
  endif()
endforeach()

set(exports "Ordinal: 1 Name: FindW;Ordinal: 2 Name: FindA;Ordinal: 3 Name: _Find;Ordinal: 4 Name: FindD"
  "Ordinal: 5 Name: LaunchZelvan;Ordinal: 6 Name: IsZelvanRunning;Ordinal: 7 Name: CheckRequirement")
foreach(dll "zelvanlib.dll;COFF-i386" "zelvanlib64.dll;COFF-x86-64")
  list(GET dll 0 name)
  list(GET dll 1 format)
  if(NOT EXISTS ${PREFIX}/bin/${name})
    continue()
  endif()
  execute_process(COMMAND ${READOBJ} --coff-exports ${PREFIX}/bin/${name} OUTPUT_VARIABLE table
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "[ \t\r\n]+" " " table "${table}")
  if(NOT table MATCHES "Format: ${format} ")
    list(APPEND problems "${name} is not ${format}")
  endif()
  string(REGEX MATCHALL "Ordinal: [0-9]+ Name: [A-Za-z_@0-9]+" found_exports "${table}")
  if(NOT found_exports STREQUAL exports)
    list(JOIN found_exports ", " found_exports)
    list(APPEND problems "${name} exports ${found_exports}")
  endif()

  # GDB looks for the file that the link names beside the DLL or in .debug/.
  execute_process(COMMAND ${READOBJ} --string-dump=.gnu_debuglink ${PREFIX}/bin/${name} OUTPUT_VARIABLE link
    ERROR_VARIABLE link_error RESULT_VARIABLE link_rc)
  if(NOT link MATCHES "\\] ${name}\\.debug\n")
    list(APPEND problems "${name} has no debug link to ${name}.debug: ${link}${link_error}")
  endif()
  if(EXISTS ${PREFIX}/debug/${name}.debug)
    execute_process(COMMAND ${READOBJ} --sections ${PREFIX}/debug/${name}.debug OUTPUT_VARIABLE sections
      COMMAND_ERROR_IS_FATAL ANY)
    if(NOT sections MATCHES "Name: \\.debug_info ")
      list(APPEND problems "debug/${name}.debug holds no debug data")
    endif()
  endif()
endforeach()

if(DEFINED VERSION)
  file(STRINGS ${PREFIX}/include/zelvanlib.h header_version REGEX "^#define ZELVANLIB_VERSION_STRING ")
  if(NOT header_version STREQUAL "#define ZELVANLIB_VERSION_STRING \"${VERSION}\"")
    list(APPEND problems "zelvanlib.h is not of version ${VERSION}: ${header_version}")
  endif()
  string(REPLACE "." "\\." version_pattern "${VERSION}")
  file(STRINGS ${PREFIX}/CHANGELOG.md entry REGEX "^## \\[${version_pattern}\\]")
  if(NOT entry)
    list(APPEND problems "CHANGELOG.md has no entry for ${VERSION}")
  endif()
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${PREFIX}:\n  ${text}")
endif()
message(STATUS "${PREFIX}: both DLLs, seven exports each")
