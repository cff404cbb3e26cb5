# cmake -DPREFIX=... -DREADOBJ=llvm-readobj [-DTOOLS=ON] -P check_sdk_tree.cmake
# Checks a tree that holds both architectures (`make dist`, the SDK archive):
# every file a host author relies on, no program but ours, and in each DLL
# exactly the seven exports at their ordinals for its own machine. TOOLS: the
# archive's zelvan-find programs too.
get_filename_component(PREFIX ${PREFIX} ABSOLUTE)
set(want bin/zelvanlib.dll bin/zelvanlib64.dll include/zelvanlib.h
  lib/libzelvanlib.dll.a lib/zelvanlib.lib lib/zelvanlib.def lib/libzelvanlib64.dll.a lib/zelvanlib64.lib
  lib/zelvanlib64.def lib/cmake/zelvanlib/zelvanlibConfig.cmake lib/cmake/zelvanlib/zelvanlibConfigVersion.cmake
  bindings/pascal/zelvanlib.pas README.md LICENSE)
set(programs bin/zelvanlib.dll bin/zelvanlib64.dll)
if(TOOLS)
  list(APPEND want bin/zelvan-find.exe bin/zelvan-find64.exe)
  list(APPEND programs bin/zelvan-find.exe bin/zelvan-find64.exe)
endif()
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
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${PREFIX}:\n  ${text}")
endif()
message(STATUS "${PREFIX}: both DLLs, seven exports each")
