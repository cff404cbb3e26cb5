# Host-side checks of the shipped tree, in each Windows tree (for its own
# architecture):
#   install_tree       cmake --install into consumer-prefix, then its layout
#   consumer_build     tests/consumer configured against it (find_package) and built
#   consumer_other_architecture  the same configured for the other architecture: not found, and told why
#   consumer_*_host    the C and C++ hosts run under Wine; the version macros against the DLL's version
#   msvc_import_lib    a host compiled for the MSVC ABI, linked by lld-link against the .lib
set(consumer_dir ${CMAKE_CURRENT_LIST_DIR})
set(consumer_prefix ${CMAKE_BINARY_DIR}/consumer-prefix)
set(consumer_build ${CMAKE_BINARY_DIR}/consumer)
set(wine_run ${CMAKE_CROSSCOMPILING_EMULATOR})
if(ZELVAN_ARCH STREQUAL "x64")
  set(other_toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw_i686.cmake)
  set(other_bits 32)
  set(msvc_target x86_64-pc-windows-msvc)
  set(msvc_machine i386:x86-64)
else()
  set(other_toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw_x86_64.cmake)
  set(other_bits 64)
  set(msvc_target i686-pc-windows-msvc)
  set(msvc_machine i386)
endif()

add_test(NAME install_tree
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${consumer_prefix} -DNAME=${ZELVAN_DLL_NAME}
    -P ${consumer_dir}/install_tree.cmake)
set_tests_properties(install_tree PROPERTIES FIXTURES_SETUP consumer_prefix RESOURCE_LOCK consumer_prefix)

add_test(NAME consumer_build
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${consumer_dir} -DBUILD_DIR=${consumer_build} -DPREFIX=${consumer_prefix}
    -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -P ${consumer_dir}/build_consumer.cmake)
set_tests_properties(consumer_build PROPERTIES FIXTURES_REQUIRED consumer_prefix FIXTURES_SETUP consumer_hosts
  RESOURCE_LOCK consumer_prefix TIMEOUT 600)

add_test(NAME consumer_other_architecture
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${consumer_dir} -DBUILD_DIR=${CMAKE_BINARY_DIR}/consumer-other
    -DPREFIX=${consumer_prefix} -DTOOLCHAIN=${other_toolchain} "-DEXPECT_NOT_FOUND=has no ${other_bits}-bit library"
    -P ${consumer_dir}/build_consumer.cmake)
set_tests_properties(consumer_other_architecture PROPERTIES FIXTURES_REQUIRED consumer_prefix
  RESOURCE_LOCK consumer_prefix)

find_program(ZELVAN_CLANG NAMES clang clang-14)
find_program(ZELVAN_LLD_LINK NAMES lld-link lld-link-14)
find_program(ZELVAN_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
find_program(ZELVAN_LLVM_READOBJ NAMES llvm-readobj llvm-readobj-14)
add_test(NAME msvc_import_lib
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/samples/msvc -DBUILD_DIR=${CMAKE_BINARY_DIR}/msvc-host
    -DPREFIX=${consumer_prefix} -DCLANG=${ZELVAN_CLANG} -DLLD_LINK=${ZELVAN_LLD_LINK}
    -DDLLTOOL=${ZELVAN_LLVM_DLLTOOL} -DREADOBJ=${ZELVAN_LLVM_READOBJ}
    -DWINE_RUN=${wine_run} -DNAME=${ZELVAN_DLL_NAME} -DTARGET=${msvc_target} -DMACHINE=${msvc_machine}
    -P ${consumer_dir}/msvc_host.cmake)
set_tests_properties(msvc_import_lib PROPERTIES FIXTURES_REQUIRED consumer_prefix RESOURCE_LOCK desktop)
zelvan_wine_tests(msvc_import_lib)

# The hosts load the DLL and resolve the imports by name. Under the desktop
# lock no application runs, the project's prefix has none installed, and the
# freshly built hosts have none beside them yet: nothing to start.
foreach(host c_host cpp_host)
  add_test(NAME consumer_${host} COMMAND ${wine_run} ${consumer_build}/${host}.exe)
  set_tests_properties(consumer_${host} PROPERTIES FIXTURES_REQUIRED consumer_hosts RESOURCE_LOCK desktop
    PASS_REGULAR_EXPRESSION "^CheckRequirement: 9 IsZelvanRunning: 0\r?\n")
  zelvan_wine_tests(consumer_${host})
endforeach()
# The C host also reaches FindExW through the MinGW import library.
set_tests_properties(consumer_c_host PROPERTIES
  PASS_REGULAR_EXPRESSION "^CheckRequirement: 9 IsZelvanRunning: 0\r?\nFindExW\\(NULL\\): 5\r?\n")

# The header's version macros are the DLL's file version.
add_test(NAME consumer_version_host COMMAND ${wine_run} ${consumer_build}/version_host.exe)
set_tests_properties(consumer_version_host PROPERTIES FIXTURES_REQUIRED consumer_hosts)
zelvan_wine_tests(consumer_version_host)

# Searches through the stand-in, started by the hosts through LaunchZelvan
# from beside their DLL copy: before, it is there to start (each host waits
# for the one it started to end); once it runs, it is ready. The fixture tree
# holds four "alpha" names.
add_test(NAME consumer_standin
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zelvan_app> ${consumer_build}/zelvan.exe)
set_tests_properties(consumer_standin PROPERTIES FIXTURES_REQUIRED consumer_hosts FIXTURES_SETUP consumer_app
  DEPENDS "consumer_c_host;consumer_cpp_host")
string(REPLACE "/" "\\" tree "Z:${consumer_dir}/tree")
foreach(host c_host cpp_host)
  add_test(NAME consumer_${host}_search COMMAND ${wine_run} ${consumer_build}/${host}.exe --search ${tree} alpha)
  set_tests_properties(consumer_${host}_search PROPERTIES FIXTURES_REQUIRED "consumer_hosts;consumer_app"
    RESOURCE_LOCK desktop TIMEOUT 120
    PASS_REGULAR_EXPRESSION
      "^CheckRequirement: 2 IsZelvanRunning: 0\r?\nCheckRequirement: 0 IsZelvanRunning: 1\r?\n.*alpha_deep\\.txt.*: result 0 total 4")
  zelvan_wine_tests(consumer_${host}_search)
endforeach()
