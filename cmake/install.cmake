# The tree a host author gets from `cmake --install` (and `make dist`):
#   bin/zelvanlib.dll (stripped), debug/zelvanlib.dll.debug, include/ (the
#   public headers), lib/ (both import libraries and the .def they are made
#   from), lib/cmake/zelvanlib/, lib/pkgconfig/, bindings/pascal/, samples/,
#   cmake/ (the MinGW toolchains), meson/ (cross files), README.md (the SDK's
#   own, from sdk/), CHANGELOG.md, LICENSE.
# The 64-bit tree installs the same with zelvanlib64 in place of zelvanlib, so
# both trees install into one prefix side by side; the files they share are
# the same in both. zelvan-find and the stand-in application go into the SDK
# archive only (the tools component); the stand-in into standin/, never beside
# the DLL, where a zelvan.exe would be started in place of the real application.
include(CMakePackageConfigHelpers)

set(ZELVAN_INSTALL_BINDIR bin)
set(ZELVAN_INSTALL_LIBDIR lib)
set(ZELVAN_INSTALL_INCLUDEDIR include)
set(zelvan_cmake_dir lib/cmake/zelvanlib)

# Import libraries from the hosts' .def rather than the linker's by-product:
# a 32-bit host compiled against zelvanlib.h refers to _FindA@56, and -k makes
# that resolve to the undecorated export. x64 names are undecorated already.
set(zelvan_llvm_machine_x86 i386)
set(zelvan_llvm_machine_x64 i386:x86-64)
set(zelvan_llvm_machine ${zelvan_llvm_machine_${ZELVAN_ARCH}})
if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "The toolchain has no dlltool, which makes the MinGW import library")
endif()
find_program(ZELVAN_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
set(zelvan_import_def ${zelvan_def})
set(zelvan_import_dir ${PROJECT_BINARY_DIR}/import)
set(zelvan_mingw_implib ${zelvan_import_dir}/lib${ZELVAN_DLL_NAME}.dll.a)
set(zelvan_msvc_implib ${zelvan_import_dir}/${ZELVAN_DLL_NAME}.lib)
add_custom_command(
  OUTPUT ${zelvan_mingw_implib} ${zelvan_msvc_implib}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zelvan_import_dir}
  COMMAND ${CMAKE_DLLTOOL} -k -d ${zelvan_import_def} -l ${zelvan_mingw_implib}
  COMMAND ${ZELVAN_LLVM_DLLTOOL} -m ${zelvan_llvm_machine} -k -d ${zelvan_import_def} -l ${zelvan_msvc_implib}
  DEPENDS ${zelvan_import_def}
  COMMENT "Import libraries for hosts")
add_custom_target(zelvanlib_import_libs ALL DEPENDS ${zelvan_mingw_implib} ${zelvan_msvc_implib})

# In-tree hosts (zelvan-find, tests) link the same import library as hosts do.
add_library(zelvanlib_import INTERFACE)
add_dependencies(zelvanlib_import zelvanlib zelvanlib_import_libs)
target_link_libraries(zelvanlib_import INTERFACE ${zelvan_mingw_implib})

# The shipped DLL carries no GCC debug data, which MSVC-style debuggers cannot
# read anyway; GDB finds it in the separate file through the debug link. The
# build tree's own DLL keeps its debug data for the tests.
set(zelvan_release_dir ${PROJECT_BINARY_DIR}/release)
set(zelvan_release_dll ${zelvan_release_dir}/${ZELVAN_DLL_NAME}.dll)
set(zelvan_debug_file ${zelvan_release_dir}/${ZELVAN_DLL_NAME}.dll.debug)
add_custom_command(
  OUTPUT ${zelvan_release_dll} ${zelvan_debug_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zelvan_release_dir}
  COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:zelvanlib> ${zelvan_debug_file}
  COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${zelvan_debug_file} $<TARGET_FILE:zelvanlib>
    ${zelvan_release_dll}
  DEPENDS zelvanlib
  COMMENT "Stripped ${ZELVAN_DLL_NAME}.dll and its debug file")
add_custom_target(zelvanlib_release ALL DEPENDS ${zelvan_release_dll} ${zelvan_debug_file})

install(PROGRAMS ${zelvan_release_dll} DESTINATION ${ZELVAN_INSTALL_BINDIR})
install(FILES ${zelvan_debug_file} DESTINATION debug)
install(FILES ${zelvan_mingw_implib} ${zelvan_msvc_implib} DESTINATION ${ZELVAN_INSTALL_LIBDIR})
install(FILES ${zelvan_import_def} DESTINATION ${ZELVAN_INSTALL_LIBDIR} RENAME ${ZELVAN_DLL_NAME}.def)
# The header carries the version macros, so it is the configured copy.
install(FILES ${zelvan_public_header} DESTINATION ${ZELVAN_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${ZELVAN_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")
install(FILES ${PROJECT_SOURCE_DIR}/bindings/pascal/zelvanlib.pas DESTINATION bindings/pascal)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/fpc_cross.sh DESTINATION bindings/pascal)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION samples)
# Our own MinGW toolchains and Meson cross files, which the SDK README's
# commands use, and a relocatable pkg-config file for this architecture.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/mingw_common.cmake ${PROJECT_SOURCE_DIR}/cmake/mingw_i686.cmake
  ${PROJECT_SOURCE_DIR}/cmake/mingw_x86_64.cmake DESTINATION cmake)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/meson/ DESTINATION meson)
configure_file(${PROJECT_SOURCE_DIR}/sdk/pkgconfig/zelvanlib.pc.in ${PROJECT_BINARY_DIR}/${ZELVAN_DLL_NAME}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${ZELVAN_DLL_NAME}.pc DESTINATION ${ZELVAN_INSTALL_LIBDIR}/pkgconfig)
install(FILES ${PROJECT_SOURCE_DIR}/sdk/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION .)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zelvanlibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zelvanlibConfig.cmake
  INSTALL_DESTINATION ${zelvan_cmake_dir}
  PATH_VARS ZELVAN_INSTALL_BINDIR ZELVAN_INSTALL_LIBDIR ZELVAN_INSTALL_INCLUDEDIR)
# 0.x: a new minor version may change the interface. Either architecture's
# consumer may find the package; the config itself picks the library.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zelvanlibConfigVersion.cmake
  COMPATIBILITY SameMinorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/zelvanlibConfig.cmake ${PROJECT_BINARY_DIR}/zelvanlibConfigVersion.cmake
  DESTINATION ${zelvan_cmake_dir})
