# The architecture of a Windows tree, from its toolchain: ZELVAN_ARCH (x86 or
# x64) picks the parts written for one architecture and names what the tree
# builds. Only Windows trees include this: the portable core has no such parts
# and builds natively on whatever processor the host has.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" zelvan_processor)
if(zelvan_processor MATCHES "^(i[3-6]86|x86)$")
  set(ZELVAN_ARCH x86)
  set(zelvan_pointer_size 4)
  set(ZELVAN_ARCH_SUFFIX "")
elseif(zelvan_processor MATCHES "^(x86_64|amd64|x64)$")
  set(ZELVAN_ARCH x64)
  set(zelvan_pointer_size 8)
  set(ZELVAN_ARCH_SUFFIX 64)
else()
  message(FATAL_ERROR "zelvanlib is built for x86 (i686) or x64 (x86_64) Windows; this toolchain's processor is "
    "\"${CMAKE_SYSTEM_PROCESSOR}\". Configure with the win32 or win64 preset, or with cmake/mingw_i686.cmake or "
    "cmake/mingw_x86_64.cmake as the toolchain file.")
endif()
# A processor name that the compiler does not build for (an x86_64 compiler
# given -m32, say) would name the DLL after one architecture and fill it with
# the other's code.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL zelvan_pointer_size)
  math(EXPR zelvan_bits "${CMAKE_SIZEOF_VOID_P} * 8")
  message(FATAL_ERROR "The toolchain names the processor \"${CMAKE_SYSTEM_PROCESSOR}\" (${ZELVAN_ARCH}), but its "
    "compiler builds ${zelvan_bits}-bit code.")
endif()

# One DLL per architecture, side by side in a host's folder if need be; the
# programs that load it carry the same suffix.
set(ZELVAN_DLL_NAME zelvanlib${ZELVAN_ARCH_SUFFIX})

# zelvan_arch_sources(<var> <stem>...): the files written for the tree's
# architecture, <stem>_${ZELVAN_ARCH}.cpp and <stem>_${ZELVAN_ARCH}.S, those
# of the two that exist (at least one).
function(zelvan_arch_sources var)
  set(sources)
  foreach(stem ${ARGN})
    set(found)
    foreach(ext cpp S)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${stem}_${ZELVAN_ARCH}.${ext})
        list(APPEND found ${stem}_${ZELVAN_ARCH}.${ext})
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} has no ${stem}_${ZELVAN_ARCH}.cpp or .S")
    endif()
    list(APPEND sources ${found})
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
